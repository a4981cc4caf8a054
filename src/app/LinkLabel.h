#pragma once

#include <QColor>
#include <QLabel>

namespace trov {

// A label that acts as a link: it reports mouse moves over it, the pointer leaving it, and
// clicks. A click is a left-button press on the label followed by the release inside its
// rectangle; a press that began elsewhere, a release outside, or the second press of a double
// click make none.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(const QString& text, QWidget* parent = nullptr);

    QColor FontColor() const;
    // Changes the colour of the text; setting the colour it already has does nothing.
    void SetFontColor(const QColor& color);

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

private:
    bool pressed_ = false;
};

}  // namespace trov
