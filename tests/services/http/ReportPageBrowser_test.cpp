// The report page as a browser shows it: headless Chromium loads it from the
// running server and runs its script.

#include "HttpFixture.h"

#include "support/Chromium.h"

namespace {

class ReportPageBrowserTest : public HttpFixture {
protected:
    void SetUp() override
    {
        if (!TChromium::Installed())
            GTEST_SKIP() << "chromium is not installed (scripts/deps.sh installs it)";
        HttpFixture::SetUp();
    }
    QString PageUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(FServer->Port()); }
};

TEST_F(ReportPageBrowserTest, TheTableShowsEveryMeter)
{
    const QStringList numbers{"100200", "300400", "500600", "700800"};
    for (const QString &number : numbers)
        AddMeter(number, mkGLT2, QStringLiteral("Дом ") + number);
    Start();
    TChromium browser;
    ASSERT_TRUE(browser.Ready());
    ASSERT_TRUE(browser.Open(PageUrl()));
    EXPECT_EQ(browser.Evaluate(QStringLiteral(
                  "Array.from(document.querySelectorAll('#meters tbody tr td:nth-child(2)'))"
                  ".map(td => td.textContent).join(',')")).toString(),
              numbers.join(u','));
    EXPECT_EQ(browser.Evaluate(QStringLiteral("typeof generateFileLink")).toString(), QStringLiteral("function"));
    // The period starts filled in, so a click asks for a report at once.
    EXPECT_FALSE(browser.Evaluate(QStringLiteral("document.getElementById('from').value")).toString().isEmpty());
    EXPECT_EQ(browser.Evaluate(QStringLiteral("getComputedStyle(document.querySelector('th')).borderTopStyle"))
                  .toString(),
              QStringLiteral("solid"));   // the style sheet came with its content type
}

} // namespace
