// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// TROV: a calculator for two numbers. The program entry: the start-up steps.
#include <signal.h>

#include <memory>

#include "Application.h"
#include "StartShow.h"
#include "SystemServices.h"
#include "TitleBar.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char* argv[]) {
#ifdef SIGPIPE
    // A pipe whose reader has gone, or a file that would grow past the size limit the program
    // was started with, is a failed write, reported like any other, not the end of the program.
    // (Windows has neither signal.)
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
#endif
    trov::StayOffAnUnannouncedSessionBus();
    const auto application = trov::OpenApplication(argc, argv);
    trov::JoinDesktop();

    // The main window first, then the About window, both hidden; they are destroyed in the
    // reverse order.
    auto form1 = std::make_unique<trov::TForm1>();
    auto form2 = std::make_unique<trov::TForm2>(form1.get());
    form1->SetAboutWindow(form2.get());

    trov::ShowMainWindowAtStart(*form1, trov::ProcessStartShow());
    trov::FollowWindowSystemTitleBars(*form1);
    application->exec();

    form2.reset();
    form1.reset();
    trov::EndWhereTeardownCanHang(0);
    return 0;
}
