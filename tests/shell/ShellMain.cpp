// The program's own application object, so that its handler of escaping
// exceptions is under test; texts come from the shipped language files.
#include "core/LanguageManager.h"
#include "shell/Application.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    Lang().Create(QStringLiteral(NIVAR_SOURCE_DIR "/resources/language"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
