#include "reports/CellGrid.h"
#include "reports/ExportSinks.h"

#include "core/LanguageManager.h"


#include <cmath>
#include <map>

namespace {

// Twentieths of a point; one template pixel is fifteen.
int Twips(double px) { return static_cast<int>(std::lround(px * 15)); }

QByteArray Escape(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == u'\n') {
            out += "\\line ";
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += static_cast<char>(u);
        } else {
            out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
        }
    }
    return out;
}

// The font and colour tables, filled as the cells ask.
class TTables {
public:
    int Font(const QString &family)
    {
        auto it = FFonts.find(family);
        if (it == FFonts.end())
            it = FFonts.emplace(family, static_cast<int>(FFonts.size())).first;
        return it->second;
    }
    int Color(const QColor &color)
    {
        const QRgb rgb = color.rgb() & 0xFFFFFF;
        auto it = FColors.find(rgb);
        if (it == FColors.end())
            it = FColors.emplace(rgb, static_cast<int>(FColors.size()) + 1).first;
        return it->second;
    }
    QByteArray Header() const
    {
        std::vector<QString> fonts(FFonts.size());
        for (const auto &[name, index] : FFonts)
            fonts[index] = name;
        QByteArray out = "{\\fonttbl";
        for (size_t i = 0; i < fonts.size(); ++i)
            out += "{\\f" + QByteArray::number(static_cast<int>(i)) + "\\fnil\\fcharset204 " + Escape(fonts[i]) + ";}";
        out += "}\n{\\colortbl;";
        std::vector<QRgb> colors(FColors.size());
        for (const auto &[rgb, index] : FColors)
            colors[index - 1] = rgb;
        for (QRgb rgb : colors)
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue"
                 + QByteArray::number(qBlue(rgb)) + ';';
        out += "}\n";
        return out;
    }

private:
    std::map<QString, int> FFonts;
    std::map<QRgb, int> FColors;
};

QByteArray Border(const char *side, const TReportFrame &frame, TTables &tables)
{
    const char *style = frame.Style == TLineStyle::Dash     ? "\\brdrdash"
                      : frame.Style == TLineStyle::Dot      ? "\\brdrdot"
                      : frame.Style == TLineStyle::Double   ? "\\brdrdb"
                      : frame.Style == TLineStyle::DashDot  ? "\\brdrdashd"
                      : frame.Style == TLineStyle::DashDotDot ? "\\brdrdashdd"
                                                            : "\\brdrs";
    return QByteArray("\\clbrdr") + side + style + "\\brdrw" + QByteArray::number(qBound(1, Twips(frame.Width), 75))
         + "\\brdrcf" + QByteArray::number(tables.Color(frame.Color));
}

QByteArray CellDefinition(const TPreparedObject *o, bool continued, bool spansDown, int right, TTables &tables)
{
    QByteArray out;
    if (continued)
        out += "\\clvmrg";
    else if (spansDown)
        out += "\\clvmgf";
    if (o) {
        const TViewLayout &view = *o->View;
        out += view.VAlign == TVAlign::Center ? "\\clvertalc" : view.VAlign == TVAlign::Bottom ? "\\clvertalb" : "\\clvertalt";
        if (view.Rotation == 90 || view.Rotation == 270)
            out += view.Rotation == 90 ? "\\cltxbtlr" : "\\cltxtbrl";
        static constexpr std::pair<int, const char *> sides[] = {{fsTop, "t"}, {fsLeft, "l"}, {fsBottom, "b"}, {fsRight, "r"}};
        for (const auto &[bit, name] : sides)
            if (view.Frame.Sides & bit)
                out += Border(name, view.Frame, tables);
        if (view.Fill.isValid())
            out += "\\clcbpat" + QByteArray::number(tables.Color(view.Fill));
    }
    return out + "\\cellx" + QByteArray::number(right) + '\n';
}

QByteArray CellText(const TPreparedObject *o, bool continued, TTables &tables)
{
    QByteArray out = "\\pard\\intbl";
    if (o && !continued) {
        const TViewLayout &view = *o->View;
        out += view.HAlign == THAlign::Right ? "\\qr" : view.HAlign == THAlign::Center ? "\\qc"
             : view.HAlign == THAlign::Block ? "\\qj" : "\\ql";
        out += "{\\f" + QByteArray::number(tables.Font(view.Font.Family)) + "\\fs"
             + QByteArray::number(static_cast<int>(std::lround(view.Font.PointSize() * 2))) + "\\cf"
             + QByteArray::number(tables.Color(view.Font.Color));
        if (view.Font.Bold)
            out += "\\b";
        if (view.Font.Italic)
            out += "\\i";
        if (view.Font.Underline)
            out += "\\ul";
        out += ' ' + Escape(o->Text) + '}';
    }
    return out + "\\cell\n";
}

// One page as a table: per grid row, a cell per memo starting in it, a
// continuation cell under memos from rows above, empty cells between.
QByteArray PageTable(const TPreparedPage &page, TTables &tables)
{
    const TCellGrid grid = BuildCellGrid(page);
    if (grid.Rows() < 1)
        return "\\pard\\par\n";
    const double left = page.Printable.left();
    std::vector<const TGridCell *> at(static_cast<size_t>(grid.Rows()) * grid.Columns(), nullptr);
    for (const TGridCell &cell : grid.Cells)
        for (int r = cell.Row; r < cell.Row + cell.RowSpan; ++r)
            for (int c = cell.Column; c < cell.Column + cell.ColumnSpan; ++c)
                at[static_cast<size_t>(r) * grid.Columns() + c] = &cell;
    QByteArray out;
    for (int r = 0; r < grid.Rows(); ++r) {
        QByteArray defs, texts;
        defs += "\\trowd\\trgaph0\\trleft" + QByteArray::number(Twips(grid.ColumnEdges[0] - left)) + "\\trrh-"
              + QByteArray::number(qMax(1, Twips(grid.RowEdges[r + 1] - grid.RowEdges[r]))) + '\n';
        for (int c = 0; c < grid.Columns();) {
            const TGridCell *cell = at[static_cast<size_t>(r) * grid.Columns() + c];
            int end = c + 1;
            if (cell) {
                end = cell->Column + cell->ColumnSpan;
            } else {
                while (end < grid.Columns() && !at[static_cast<size_t>(r) * grid.Columns() + end])
                    ++end;
            }
            const bool continued = cell && cell->Row < r;
            const bool spansDown = cell && cell->RowSpan > 1;
            const int right = Twips(grid.ColumnEdges[end] - left);
            defs += CellDefinition(cell ? cell->Object : nullptr, continued, spansDown, right, tables);
            texts += CellText(cell ? cell->Object : nullptr, continued, tables);
            c = end;
        }
        out += defs + texts + "\\row\n";
    }
    return out;
}

} // namespace

namespace {

// The body goes to a scratch file beside the target while pages come; the
// font and colour tables it fills are written ahead of it at the end.
class TRtfSink final : public TExportSink {
public:
    TRtfSink(std::unique_ptr<TOutputFile> file, const QString &title, const QString &folder)
        : FFile(std::move(file)), FTitle(title), FBody(folder, *FFile)
    {
        FTables.Font(QStringLiteral("Arial"));
    }

    bool AddPage(const TPreparedPage &page) override
    {
        if (FPages == 0)
            FFirst = page;
        FFirst.Objects.clear();
        QByteArray body;
        if (FPages++ > 0)
            body += "\\pard\\plain\\page\n";
        body += PageTable(page, FTables);
        return FBody.Write(body);
    }

    bool Finish(QString *error) override
    {
        QByteArray head = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1\n" + FTables.Header();
        head += "{\\info{\\title " + Escape(FTitle) + "}}\n";
        if (FPages > 0) {
            const TPreparedPage &first = FFirst;
            head += "\\paperw" + QByteArray::number(Twips(first.Size.width())) + "\\paperh"
                  + QByteArray::number(Twips(first.Size.height())) + "\\margl" + QByteArray::number(Twips(first.Printable.left()))
                  + "\\margr" + QByteArray::number(Twips(first.Size.width() - first.Printable.right())) + "\\margt"
                  + QByteArray::number(Twips(first.Printable.top())) + "\\margb"
                  + QByteArray::number(Twips(first.Size.height() - first.Printable.bottom()));
            if (first.Landscape)
                head += "\\landscape";
            head += '\n';
        }
        FFile->Write(head);
        FBody.CopyToOwner();
        // A document that ends in a table row gets an empty paragraph from
        // word processors, which can spill onto a blank last page; a
        // paragraph of its own, one point high, ends it instead.
        FFile->Write("\\pard\\plain\\fs2\\sl-20\\slmult0\\par\n}\n");
        if (FFile->Commit())
            return true;
        if (error)
            *error = FFile->Error();
        return false;
    }

    void Abandon() override { FFile->Abandon(); }

private:
    std::unique_ptr<TOutputFile> FFile;
    QString FTitle;
    TScratchFile FBody;
    TTables FTables;
    TPreparedPage FFirst;
    int FPages = 0;
};

} // namespace

std::unique_ptr<TExportSink> MakeRtfSink(std::unique_ptr<TOutputFile> file, const QString &title, const QString &folder)
{
    return std::make_unique<TRtfSink>(std::move(file), title, folder);
}
