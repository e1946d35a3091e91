#include "ReportTestSupport.h"

#include "reports/LayoutReader.h"
#include "reports/Report.h"
#include "reports/TemplateFile.h"

#include "support/TestLog.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray Cp1251(const QString &text)
{
    // Enough of code page 1251 for the test texts: Cyrillic letters and ASCII.
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        out += u >= 0x0410 && u <= 0x044F ? static_cast<char>(0xC0 + (u - 0x0410)) : static_cast<char>(u);
    }
    return out;
}

const QString kSample = Band(QStringLiteral("TfrxReportTitle"), QStringLiteral("Title"), 20, 40,
                             Memo(QStringLiteral("M1"), 10, 5, 200, 20, QStringLiteral("Ведомость\r\nучета"),
                                  QStringLiteral("Font.Height=\"-16\" ParentFont=\"False\" Frame.Typ=\"15\" Frame.Width=\"0,5\"")));

TEST(TemplateFile, SavingWhatWasLoadedKeepsEveryElementAndAttribute)
{
    QStringList files = QDir(QStringLiteral(NIVAR_SOURCE_DIR "/resources/rep")).entryList({QStringLiteral("*.fr3")});
    std::vector<QByteArray> sources;
    for (const QString &name : files) {
        QFile file(QStringLiteral(NIVAR_SOURCE_DIR "/resources/rep/") + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        sources.push_back(file.readAll());
    }
    // A template with what the engine does not know: it must survive too.
    sources.push_back(Template(kSample + QStringLiteral("<TfrxChild Name=\"Child1\" Top=\"90\" Height=\"10\" Foo.Bar=\"1\">"
                                                        "<TfrxBarCodeView Name=\"B1\" BarType=\"bcCode39\" Text=\"12\"/>"
                                                        "</TfrxChild>"),
                               297, QStringLiteral("ScriptText.Text=\"begin&#13;&#10;  x := 1;&#13;&#10;end.\"")));
    for (const QByteArray &source : sources) {
        TTemplateNode first, second;
        QString error;
        ASSERT_TRUE(ReadTemplate(source, first, &error)) << error.toStdString();
        const QByteArray saved = WriteTemplate(first);
        ASSERT_TRUE(ReadTemplate(saved, second, &error)) << error.toStdString();
        EXPECT_EQ(first, second);
        EXPECT_EQ(saved, WriteTemplate(second));
    }
}

TEST(TemplateFile, NumbersWithADecimalCommaReadAsWithAPoint)
{
    const QString withComma = Band(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 22.67718, 18.89765,
                                   Memo(QStringLiteral("M1"), 3.77953, 0, 94.48825, 18.89765, QStringLiteral("[x]"),
                                        QStringLiteral("Frame.Width=\"1.5\" GapX=\"2.5\"")))
                                  .replace(QStringLiteral("22.67718"), QStringLiteral("22,67718"))
                                  .replace(QStringLiteral("18.89765"), QStringLiteral("18,89765"))
                                  .replace(QStringLiteral("3.77953"), QStringLiteral("3,77953"))
                                  .replace(QStringLiteral("94.48825"), QStringLiteral("94,48825"))
                                  .replace(QStringLiteral("\"1.5\""), QStringLiteral("\"1,5\""))
                                  .replace(QStringLiteral("\"2.5\""), QStringLiteral("\"2,5\""));
    const QString withPoint = Band(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 22.67718, 18.89765,
                                   Memo(QStringLiteral("M1"), 3.77953, 0, 94.48825, 18.89765, QStringLiteral("[x]"),
                                        QStringLiteral("Frame.Width=\"1.5\" GapX=\"2.5\"")));
    ASSERT_NE(withComma, withPoint);
    TTemplateNode a, b;
    ASSERT_TRUE(ReadTemplate(Template(withComma), a, nullptr));
    ASSERT_TRUE(ReadTemplate(Template(withPoint), b, nullptr));
    const TReportLayout la = ReadLayout(a), lb = ReadLayout(b);
    EXPECT_EQ(la, lb);
    const TViewLayout &memo = la.Pages.at(0).Bands.at(0).Views.at(0);
    EXPECT_DOUBLE_EQ(memo.Rect.left(), 3.77953);
    EXPECT_DOUBLE_EQ(memo.Frame.Width, 1.5);
    EXPECT_DOUBLE_EQ(la.Pages[0].Bands[0].Top, 22.67718);
}

TEST(TemplateFile, UnknownObjectsAreKeptSkippedAndLoggedOncePerClass)
{
    TTestLog log;
    const QByteArray source = Template(
        kSample + Band(QStringLiteral("TfrxReportSummary"), QStringLiteral("Summary"), 100, 30,
                       QStringLiteral("<TfrxBarCodeView Name=\"B1\" Text=\"1\"/><TfrxBarCodeView Name=\"B2\" Text=\"2\"/>")
                           + Memo(QStringLiteral("M2"), 0, 0, 100, 20, QStringLiteral("итог"), QStringLiteral("Wobble=\"3\""))),
        297, QStringLiteral("ScriptText.Text=\"procedure X; begin end; begin end.\""));
    TReport report;
    ASSERT_TRUE(report.LoadFromData(source, QStringLiteral("sample.fr3")));
    const TBandLayout &summary = report.Layout()->Pages.at(0).Bands.at(1);
    ASSERT_EQ(summary.Views.size(), 1u);
    EXPECT_EQ(summary.Views[0].Name, QStringLiteral("M2"));
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_EQ(ReportTexts(report.Prepared()), (QStringList{QStringLiteral("Ведомость\nучета"), QStringLiteral("итог")}));

    const QStringList rows = log.Rows();
    EXPECT_EQ(rows.filter(QStringLiteral("TfrxBarCodeView")).size(), 1);
    EXPECT_EQ(rows.filter(QStringLiteral("Wobble")).size(), 1);
    EXPECT_TRUE(rows.filter(QStringLiteral("сценари")).isEmpty());   // the script runs

    const QString saved = QString::fromUtf8(WriteTemplate(report.Template()));
    EXPECT_TRUE(saved.contains(QStringLiteral("<TfrxBarCodeView Name=\"B2\" Text=\"2\"/>")));
    EXPECT_TRUE(saved.contains(QStringLiteral("Wobble=\"3\"")));
    EXPECT_TRUE(saved.contains(QStringLiteral("ScriptText.Text=\"procedure X; begin end; begin end.\"")));
}

TEST(TemplateFile, BadFilesGiveAReasonAnEmptyReportAndALogLine)
{
    const QByteArray good = Template(kSample);
    QByteArray deep = "<?xml version=\"1.0\"?><TfrxReport>";
    for (int i = 0; i < 200; ++i)
        deep += "<a>";
    const struct {
        const char *Case;
        QByteArray Bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"blank", QByteArray("  \n\t ")},
        {"not xml", QByteArray("Отчетная ведомость, просто текст")},
        {"truncated", good.left(good.size() / 2)},
        {"other root", QByteArray("<?xml version=\"1.0\"?><html><body/></html>")},
        {"binary", QByteArray("\x00\x01\x02\xFF\xFE<\x00T", 8)},
        {"too deep", deep},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        TTestLog log;
        TTemplateNode root;
        QString error;
        EXPECT_FALSE(ReadTemplate(c.Bytes, root, &error));
        EXPECT_FALSE(error.isEmpty());
        TReport report;
        EXPECT_FALSE(report.LoadFromData(c.Bytes, QStringLiteral("bad.fr3")));
        EXPECT_TRUE(report.PrepareReport());
        EXPECT_TRUE(report.Prepared().Pages.empty());
        EXPECT_TRUE(log.Contains(QStringLiteral("bad.fr3")));
    }
}

TEST(TemplateFile, AMissingFileIsLoggedAndUnwritableFolderFailsToSave)
{
    TTestLog log;
    TReport report;
    EXPECT_FALSE(report.LoadFromFile(QStringLiteral("/nonexistent/folder/glt2k1.fr3")));
    EXPECT_TRUE(log.Contains(QStringLiteral("glt2k1.fr3")));
    EXPECT_FALSE(report.SaveToFile(QStringLiteral("/nonexistent/folder/out.fr3")));
    EXPECT_TRUE(log.Contains(QStringLiteral("out.fr3")));
}

TEST(TemplateFile, CyrillicInTheOldCodePageReadsAsCyrillic)
{
    const QString text = QStringLiteral("Показания на начало");
    const QByteArray body = "<TfrxReport><TfrxReportPage Name=\"P\"><TfrxMemoView Name=\"M\" Text=\"" + Cp1251(text)
                          + "\"/></TfrxReportPage></TfrxReport>";
    for (const QByteArray &declaration : {QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?>"),
                                          QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), QByteArray()}) {
        SCOPED_TRACE(declaration.constData());
        TTemplateNode root;
        QString error;
        ASSERT_TRUE(ReadTemplate(declaration + body, root, &error)) << error.toStdString();
        EXPECT_EQ(ReadLayout(root).Pages.at(0).Views.at(0).Text, text);
    }
}

TEST(TemplateFile, TemplatesAreReadInTheEncodingTheyDeclareAndSavedAsUtf8)
{
    const struct {
        const char *Declared;
        QByteArray Bytes;
        QString Text;
    } cases[] = {
        {"windows-1252", QByteArray("Fa\xE7" "ade \x80 5"), QStringLiteral("Façade € 5")},
        {"ISO-8859-1", QByteArray("Fa\xE7" "ade \xD7 2"), QStringLiteral("Façade × 2")},
        {"windows-1251", QByteArray("\xD2\xE5\xEF\xEB\xEE"), QStringLiteral("Тепло")},
        {"UTF-16LE", QString(QStringLiteral("Façade")).toUtf8(), QStringLiteral("Façade")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Declared);
        QByteArray file = "<?xml version=\"1.0\" encoding=\"" + QByteArray(c.Declared) + "\"?><TfrxReport><TfrxReportPage Name=\"P\">"
                        "<TfrxMemoView Name=\"M\" Text=\"" + c.Bytes + "\"/></TfrxReportPage></TfrxReport>";
        if (QByteArray(c.Declared).startsWith("UTF-16")) {
            const QString text = QString::fromUtf8(file);
            file = QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        }
        TTemplateNode root;
        QString error;
        ASSERT_TRUE(ReadTemplate(file, root, &error)) << error.toStdString();
        EXPECT_EQ(ReadLayout(root).Pages.at(0).Views.at(0).Text, c.Text);
        // Saved, it reads the same.
        TTemplateNode again;
        ASSERT_TRUE(ReadTemplate(WriteTemplate(root), again, &error));
        EXPECT_EQ(ReadLayout(again).Pages.at(0).Views.at(0).Text, c.Text);
    }
    TTemplateNode root;
    QString error;
    EXPECT_FALSE(ReadTemplate("<?xml version=\"1.0\" encoding=\"x-unheard-of\"?><TfrxReport/>", root, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("x-unheard-of")));
}

TEST(TemplateFile, MemoTextStoredAsUtf8BytesIsDecoded)
{
    const QString text = QStringLiteral("Тепло");
    QString pairs;
    for (const char c : text.toUtf8())
        pairs += QStringLiteral("&#%1;").arg(static_cast<unsigned char>(c));
    TTemplateNode root;
    ASSERT_TRUE(ReadTemplate("<TfrxReport><TfrxReportPage Name=\"P\"><TfrxMemoView Name=\"M\" Memo.UTF8=\"" + pairs.toUtf8()
                                 + "\"/></TfrxReportPage></TfrxReport>",
                             root, nullptr));
    EXPECT_EQ(ReadLayout(root).Pages.at(0).Views.at(0).Text, text);
}

TEST(TemplateFile, PropertiesReadAsTheFormatDefinesThem)
{
    TTemplateNode root;
    ASSERT_TRUE(ReadTemplate(
        Template(Band(QStringLiteral("TfrxMasterData"), QStringLiteral("MD"), 10, 20,
                      Memo(QStringLiteral("M"), 1, 2, 3, 4, QStringLiteral("x"),
                           QStringLiteral("Font.Name=\"Times New Roman\" Font.Height=\"-11\" Font.Style=\"3\" Font.Color=\"255\" "
                                          "ParentFont=\"False\" Color=\"16777215\" Frame.Typ=\"9\" Frame.Color=\"65280\" "
                                          "Frame.Style=\"fsDash\" HAlign=\"haRight\" VAlign=\"vaCenter\" WordWrap=\"False\" "
                                          "StretchMode=\"smMaxHeight\" HideZeros=\"True\" DisplayFormat.Kind=\"fkDateTime\" "
                                          "DisplayFormat.FormatStr=\"dd.mm.yy\""))
                          + QStringLiteral("<TfrxLineView Name=\"L\" Left=\"0\" Top=\"5\" Width=\"100\" Height=\"0\" Color=\"0\" Frame.Typ=\"4\" Frame.Width=\"2\"/>")
                          + QStringLiteral("<TfrxShapeView Name=\"S\" Left=\"0\" Top=\"5\" Width=\"10\" Height=\"10\" Shape=\"skEllipse\" Color=\"536870911\"/>"),
                      QStringLiteral("DataSetName=\"kanal1\" Stretched=\"True\""))),
        root, nullptr));
    const TReportLayout layout = ReadLayout(root);
    const TBandLayout &band = layout.Pages.at(0).Bands.at(0);
    EXPECT_EQ(band.Kind, TBandKind::MasterData);
    EXPECT_EQ(band.DataSetName, QStringLiteral("kanal1"));
    EXPECT_TRUE(band.Stretched);
    const TViewLayout &m = band.Views.at(0);
    EXPECT_EQ(m.Font.Family, QStringLiteral("Times New Roman"));
    EXPECT_DOUBLE_EQ(m.Font.PixelHeight, 11);
    EXPECT_TRUE(m.Font.Bold && m.Font.Italic && !m.Font.Underline);
    EXPECT_EQ(m.Font.Color, QColor(255, 0, 0));
    EXPECT_EQ(m.Fill, QColor(255, 255, 255));
    EXPECT_EQ(m.Frame.Sides, fsLeft | fsBottom);
    EXPECT_EQ(m.Frame.Color, QColor(0, 255, 0));
    EXPECT_EQ(m.Frame.Style, TLineStyle::Dash);
    EXPECT_EQ(m.HAlign, THAlign::Right);
    EXPECT_EQ(m.VAlign, TVAlign::Center);
    EXPECT_FALSE(m.WordWrap);
    EXPECT_EQ(m.Stretch, TStretchMode::MaxHeight);
    EXPECT_TRUE(m.HideZeros);
    EXPECT_EQ(m.Format.Kind, TFormatKind::DateTime);
    EXPECT_EQ(m.Format.FormatStr, QStringLiteral("dd.mm.yy"));
    EXPECT_EQ(band.Views.at(1).Kind, TObjectKind::Line);
    EXPECT_DOUBLE_EQ(band.Views.at(1).Frame.Width, 2);
    EXPECT_EQ(band.Views.at(2).Shape, TShapeKind::Ellipse);
    EXPECT_FALSE(band.Views.at(2).Fill.isValid());
}

TEST(TemplateFile, APictureLinkOutsideTheTemplateFolderIsNotRead)
{
    TTempDir dir;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(dir.File(QStringLiteral("logo.png"))));
    QDir().mkpath(dir.File(QStringLiteral("rep")));
    ASSERT_TRUE(image.save(dir.File(QStringLiteral("rep/inside.png"))));
    const struct {
        const char *Link;
        bool Read;
    } cases[] = {{"inside.png", true}, {"../logo.png", false}, {"/etc/passwd", false}, {"..\\logo.png", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Link);
        TTemplateNode root;
        ASSERT_TRUE(ReadTemplate(QStringLiteral("<TfrxReport><TfrxReportPage Name=\"P\"><TfrxPictureView Name=\"I\" FileLink=\"%1\"/>"
                                                "</TfrxReportPage></TfrxReport>")
                                     .arg(QLatin1String(c.Link))
                                     .toUtf8(),
                                 root, nullptr));
        EXPECT_EQ(!ReadLayout(root, dir.File(QStringLiteral("rep"))).Pages.at(0).Views.at(0).Image.isNull(), c.Read);
    }
}

} // namespace
