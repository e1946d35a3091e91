#include "core/MeterKinds.h"
#include "views/CounterForm.h"
#include "views/StatePictures.h"

#include "support/TestDatabase.h"
#include "support/TestWait.h"

#include <QDateTime>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The smallest view: the base with its picture and blinking.
class TPlainView : public TAbstructCounterForm {
public:
    using TAbstructCounterForm::TAbstructCounterForm;
    void FirstBuildTree() override {}
    void ReadData() override { StartBlink(2); }
    void StopRead() override { StopBlink(); }
    void Write() { StartBlink(3); }
    void Fail() { StopBlink(true); }
};

bool Shows(const TPlainView &view, const char *name)
{
    return view.Picture().toImage() == StatePicture(QLatin1String(name)).toImage();
}

// The view's timers that run: what could change its picture later.
int RunningTimers(const TPlainView &view)
{
    const QList<QTimer *> timers = view.findChildren<QTimer *>();
    return int(std::count_if(timers.begin(), timers.end(), [](const QTimer *t) { return t->isActive(); }));
}

TEST(CounterForm, ThePictureBlinksWhileAnExchangeRuns)
{
    TPlainView view;
    EXPECT_TRUE(Shows(view, "OFF"));
    view.ReadData();
    EXPECT_TRUE(Shows(view, "ON"));
    EXPECT_EQ(RunningTimers(view), 1);
    EXPECT_TRUE(WaitFor([&] { return Shows(view, "ONREAD"); }));
    EXPECT_TRUE(WaitFor([&] { return Shows(view, "ON"); }));
    view.StopRead();
    EXPECT_TRUE(Shows(view, "OFF"));
    EXPECT_EQ(RunningTimers(view), 0) << "the picture stays as it is";

    view.Write();
    EXPECT_TRUE(WaitFor([&] { return Shows(view, "ONWRITE"); }));
    view.Fail();
    EXPECT_TRUE(Shows(view, "ONERROR"));
}

TEST(CounterForm, DelDataDeletesTheMetersOlderRows)
{
    TTestDatabase file;
    file.Db().UpdateIBQuery("INSERT INTO GLT2DAYSDATA (CID, DT) VALUES (3, '01.01.2024');");
    file.Db().UpdateIBQuery("INSERT INTO GLT2DAYSDATA (CID, DT) VALUES (3, '05.01.2024');");
    TPlainView view;
    view.FDataBase = &file.Db();
    view.FData = std::make_shared<TCounterData>();
    view.FData->ID = 3;
    view.FData->ctype = mkGLT2;
    view.DelData(QDateTime(QDate(2024, 1, 5), QTime(12, 0)));
    EXPECT_EQ(file.Value("SELECT COUNT(*) FROM GLT2DAYSDATA;"), QStringLiteral("1"));
}

} // namespace
