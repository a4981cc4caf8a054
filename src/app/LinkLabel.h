// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QLabel>

namespace trov {

// A label that acts as a link: it reports mouse moves over it, the pointer leaving it, and
// clicks. A click is a left-button press on the label followed by the release inside its
// rectangle; a press that began elsewhere, a release outside, or the second press of a double
// click make none. The keyboard reaches it with Tab, and Enter or Space then clicks it.
//
// Its font colour is the one set; it is shown as set on a light window, and on a dark window
// as a lighter colour of the same hue that reads there.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(const QString& text, QWidget* parent = nullptr);

    QColor FontColor() const;
    // Changes the colour of the text; setting the colour it already has does nothing.
    void SetFontColor(const QColor& color);
    // The colour that the text is drawn in.
    QColor ShownColor() const;

signals:
    void Clicked();
    void MouseMoved(Qt::KeyboardModifiers modifiers, const QPoint& position);
    void MouseLeft();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowColor();

    bool pressed_ = false;
    bool showing_ = false;
    QColor fontColor_;
};

}  // namespace trov
