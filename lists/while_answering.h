// Phone requests made for the window, off the GUI thread: a phone gone quiet costs the link's
// time-out, and a long listing on a slow line its time, neither of them a frozen window.
//
// GUI thread only.
#pragma once

#include <QEventLoop>
#include <QMetaObject>
#include <thread>

// Runs request (which takes "LG" itself) on a thread of its own, keeps the GUI thread handling
// events until it has returned, and returns its result. User input waits until then, so no
// click or key re-enters the caller; queued calls and timers still run.
template <typename Request>
auto WhileAnswering(Request request) -> decltype(request()) {
    decltype(request()) result{};
    QEventLoop loop;
    std::thread worker([&] {
        result = request();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    return result;
}
