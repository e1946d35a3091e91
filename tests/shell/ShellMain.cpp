// The program's own application object, so that its handler of escaping
// exceptions and its formats are under test; texts come from the shipped
// language files. The system's locale is the C one, as on a bare collector,
// so that anything still following it shows.
#include "core/LanguageManager.h"
#include "shell/Application.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    TApplication app(argc, argv);
    Lang().Create(QStringLiteral(NIVAR_SOURCE_DIR "/resources/language"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
