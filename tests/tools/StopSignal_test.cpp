#include "ProgramCopy.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// A collector stopped by its service manager closes its window, detaches
// from the database and ends by itself.
TEST(Program, EndsCleanlyOnAStopSignal)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ProgramCopy copy;
        QProcess program;
        copy.Start(program);
        ASSERT_TRUE(program.waitForStarted());
        // Time to start and attach to its database.
        EXPECT_FALSE(program.waitForFinished(4000));
        ::kill(pid_t(program.processId()), signal);
        EXPECT_TRUE(program.waitForFinished(30000)) << "signal " << signal;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }
}

} // namespace
