#include "shell/BackgroundWork.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

#include <exception>
#include <memory>

void RunWithProgress(QWidget *parent, const QString &title, const std::function<void(const TProgress &)> &work)
{
    constexpr int kSteps = 1000;
    QProgressDialog dialog(title, QString(), 0, kSteps, parent);
    dialog.setWindowTitle(title);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    const TProgress progress = [&dialog](double done) {
        QMetaObject::invokeMethod(&dialog, [&dialog, done] { dialog.setValue(int(done * kSteps)); },
                                  Qt::QueuedConnection);
    };
    std::exception_ptr failure;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    dialog.show();
    loop.exec();
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}
