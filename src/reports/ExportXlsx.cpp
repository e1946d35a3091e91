#include "reports/CellGrid.h"
#include "reports/DisplayFormat.h"
#include "reports/ExcelFormat.h"
#include "reports/ExportSinks.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"

#include <QDateTime>
#include <QFile>
#include <QHash>

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>

namespace {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr int kMaxPageBreaks = 1023;

uint8_t BorderStyle(const TReportFrame &frame)
{
    switch (frame.Style) {
    case TLineStyle::Dash:
    case TLineStyle::DashDot:
    case TLineStyle::DashDotDot:
        return LXW_BORDER_DASHED;
    case TLineStyle::Dot:
        return LXW_BORDER_DOTTED;
    case TLineStyle::Double:
        return LXW_BORDER_DOUBLE;
    case TLineStyle::Solid:
        break;
    }
    return frame.Width < 1.5 ? LXW_BORDER_THIN : frame.Width < 2.5 ? LXW_BORDER_MEDIUM : LXW_BORDER_THICK;
}

lxw_color_t Rgb(const QColor &c) { return (c.red() << 16) | (c.green() << 8) | c.blue(); }

int StyleBits(const TReportFont &f) { return (f.Bold ? 1 : 0) | (f.Italic ? 2 : 0) | (f.Underline ? 4 : 0) | (f.StrikeOut ? 8 : 0); }

// What a cell's format is made of: two objects that look the same share
// one format (the library looks up a format it has seen twice on every
// cell it writes).
QString LookKey(const TViewLayout &v, const QString &numberFormat, bool number)
{
    const TReportFont &f = v.Font;
    return QStringList{f.Family, QString::number(f.PointSize()), QString::number(StyleBits(f)), f.Color.name(),
                       QString::number(static_cast<int>(v.HAlign)), QString::number(static_cast<int>(v.VAlign)),
                       QString::number(v.WordWrap), v.Fill.isValid() ? v.Fill.name() : QString(),
                       QString::number(v.Frame.Sides), QString::number(BorderStyle(v.Frame)), v.Frame.Color.name(),
                       QString::number(v.Rotation), numberFormat, QString::number(number)}
        .join(u'|');
}

// Formats are shared by every cell that looks the same.
class TFormats {
public:
    explicit TFormats(lxw_workbook *book) : FBook(book) {}

    // Numbers shrink to their cell rather than show as ####.
    lxw_format *Get(const TViewLayout &view, const QString &numberFormat, bool number)
    {
        const QString key = LookKey(view, numberFormat, number);
        auto it = FCache.find(key);
        if (it != FCache.end())
            return *it;
        lxw_format *f = workbook_add_format(FBook);
        const QByteArray family = view.Font.Family.toUtf8();
        format_set_font_name(f, family.constData());
        format_set_font_size(f, std::round(view.Font.PointSize() * 2) / 2);
        if (view.Font.Bold)
            format_set_bold(f);
        if (view.Font.Italic)
            format_set_italic(f);
        if (view.Font.Underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (view.Font.StrikeOut)
            format_set_font_strikeout(f);
        if (view.Font.Color != Qt::black)
            format_set_font_color(f, Rgb(view.Font.Color));
        format_set_align(f, view.HAlign == THAlign::Right    ? LXW_ALIGN_RIGHT
                            : view.HAlign == THAlign::Center ? LXW_ALIGN_CENTER
                            : view.HAlign == THAlign::Block  ? LXW_ALIGN_JUSTIFY
                                                             : LXW_ALIGN_LEFT);
        format_set_align(f, view.VAlign == TVAlign::Bottom   ? LXW_ALIGN_VERTICAL_BOTTOM
                            : view.VAlign == TVAlign::Center ? LXW_ALIGN_VERTICAL_CENTER
                                                             : LXW_ALIGN_VERTICAL_TOP);
        if (number)
            format_set_shrink(f);
        else if (view.WordWrap)
            format_set_text_wrap(f);
        if (view.Rotation == 90 || view.Rotation == 270)
            format_set_rotation(f, view.Rotation == 90 ? 90 : -90);
        if (view.Fill.isValid()) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, Rgb(view.Fill));
        }
        const TReportFrame &frame = view.Frame;
        const uint8_t style = BorderStyle(frame);
        const lxw_color_t color = Rgb(frame.Color);
        if (frame.Sides & fsLeft) {
            format_set_left(f, style);
            format_set_left_color(f, color);
        }
        if (frame.Sides & fsRight) {
            format_set_right(f, style);
            format_set_right_color(f, color);
        }
        if (frame.Sides & fsTop) {
            format_set_top(f, style);
            format_set_top_color(f, color);
        }
        if (frame.Sides & fsBottom) {
            format_set_bottom(f, style);
            format_set_bottom_color(f, color);
        }
        if (!numberFormat.isEmpty()) {
            const QByteArray nf = numberFormat.toUtf8();
            format_set_num_format(f, nf.constData());
        }
        FCache.insert(key, f);
        return f;
    }

private:
    lxw_workbook *FBook;
    QHash<QString, lxw_format *> FCache;
};

bool IsDateValue(const QVariant &v)
{
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QTime;
}

// The spreadsheet's day number: days since 30 December 1899 and the
// fraction of the day; a time alone is a fraction.
double ExcelSerial(const QVariant &v)
{
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
    return QDate(1899, 12, 30).daysTo(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// Cells go out row by row as pages come (the library keeps one row in
// memory). A memo over several cells writes its value in the first and
// its look in the others; the merge is noted in the worksheet's list
// directly, since the library's own merge call writes into later rows,
// which it can no longer take once it streams.
class TXlsxSink final : public TExportSink {
public:
    TXlsxSink(std::unique_ptr<TOutputFile> file, const QString &title, const std::shared_ptr<const TReportLayout> &layout)
        : FFile(std::move(file)), FTitle(title), FColumns(LayoutColumnEdges(*layout))
    {
        const QByteArray path = QFile::encodeName(FFile->HandOver());
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        FBook = workbook_new_opt(path.constData(), &options);
        if (!FBook) {
            FFile->Fail(errno, Tr("rpCannotWrite", "файл не открывается для записи"));
            return;
        }
        const QByteArray sheetName = Tr("rpSheetName", "Отчет").left(31).toUtf8();
        FSheet = workbook_add_worksheet(FBook, sheetName.constData());
        if (!FSheet)   // a translated name the format does not allow
            FSheet = workbook_add_worksheet(FBook, nullptr);
        FFormats = std::make_unique<TFormats>(FBook);
        if (!layout->Pages.empty() && layout->Pages.front().Landscape)
            worksheet_set_landscape(FSheet);
        worksheet_set_paper(FSheet, 9);
    }

    ~TXlsxSink() override { Abandon(); }

    bool AddPage(const TPreparedPage &page) override
    {
        if (!FSheet)
            return false;
        const TCellGrid grid = BuildCellGrid(page, FColumns);
        if (FRow + grid.Rows() > kMaxRows || grid.Columns() > kMaxColumns) {
            FFile->Fail(0, Tr("rpXlsxTooBig", "отчет не помещается на лист (%1 строк, %2 столбцов)")
                               .arg(FRow + grid.Rows()).arg(grid.Columns()));
            return false;
        }
        FWidth = std::max(FWidth, grid.Columns());
        if (FRow > 0 && FBreaks.size() < kMaxPageBreaks)   // printed, the sheet breaks where the pages did
            FBreaks.push_back(FRow);
        WriteRows(grid);
        FDropped += grid.Dropped;
        FRow += grid.Rows();
        return true;
    }

    bool Finish(QString *error) override
    {
        if (FBook) {
            for (int c = 0; c + 1 < static_cast<int>(FColumns.size()) && c < FWidth; ++c)
                worksheet_set_column_pixels(FSheet, c, c, std::lround(FColumns[c + 1] - FColumns[c]), nullptr);
            FBreaks.push_back(0);
            if (FBreaks.size() > 1)
                worksheet_set_h_pagebreaks(FSheet, FBreaks.data());
            if (FDropped > 0)
                Log().Add(Tr("rpCellsDropped", "Отчет «%1»: %2 объектов перекрыты другими и в таблицу не попали")
                              .arg(FTitle).arg(FDropped));
            errno = 0;
            const lxw_error result = workbook_close(FBook);
            FBook = nullptr;
            if (result != LXW_NO_ERROR)
                FFile->Fail(errno, QString::fromUtf8(lxw_strerror(result)));
        }
        if (FFile->Commit())
            return true;
        if (error)
            *error = FFile->Error();
        return false;
    }

    void Abandon() override
    {
        if (FBook) {
            workbook_close(FBook);
            FBook = nullptr;
        }
        FFile->Abandon();
    }

private:
    struct TCover {   // a cell of a memo that is not its first
        const TGridCell *Cell;
        int Column;
    };

    void WriteRows(const TCellGrid &grid)
    {
        std::vector<std::vector<TCover>> covers(grid.Rows());
        for (const TGridCell &cell : grid.Cells)
            for (int r = cell.Row; r < cell.Row + cell.RowSpan; ++r)
                for (int c = cell.Column; c < cell.Column + cell.ColumnSpan; ++c)
                    if (r != cell.Row || c != cell.Column)
                        covers[r].push_back({&cell, c});
        size_t next = 0;
        for (int r = 0; r < grid.Rows(); ++r) {
            worksheet_set_row_pixels(FSheet, FRow + r, std::lround(grid.RowEdges[r + 1] - grid.RowEdges[r]), nullptr);
            for (; next < grid.Cells.size() && grid.Cells[next].Row == r; ++next)
                WriteCell(grid.Cells[next]);
            for (const TCover &cover : covers[r])
                worksheet_write_blank(FSheet, FRow + r, cover.Column, FormatOf(*cover.Cell->Object));
        }
    }

    // Most cells of a long table repeat a few looks: the last ones found
    // are kept by object, value type and display format.
    struct TLook {
        int Type;
        bool Number;
        TDisplayFormat Format;
        lxw_format *Result;
    };

    lxw_format *FormatOf(const TPreparedObject &o)
    {
        const bool number = IsNumber(o.Value) && std::isfinite(o.Value.toDouble()) && !o.Text.isEmpty();
        // Day numbers before March 1900 differ between spreadsheets; such dates stay text.
        const bool date = IsDateValue(o.Value) && !o.Text.isEmpty()
                       && (o.Value.typeId() == QMetaType::QTime || ExcelSerial(o.Value) >= 61);
        std::vector<TLook> &looks = FLooks[o.View];
        const int type = number || date ? o.Value.typeId() : 0;
        for (const TLook &look : looks)
            if (look.Type == type && look.Number == number && look.Format == o.Format)
                return look.Result;
        lxw_format *format = FFormats->Get(*o.View, type ? ExcelNumberFormat(o.Format, o.Value, o.View->HideZeros) : QString(),
                                           number);
        looks.push_back({type, number, o.Format, format});
        return format;
    }

    void WriteCell(const TGridCell &cell)
    {
        const TPreparedObject &o = *cell.Object;
        lxw_format *format = FormatOf(o);
        const lxw_row_t row = FRow + cell.Row;
        const lxw_col_t col = cell.Column;
        if (IsNumber(o.Value) && std::isfinite(o.Value.toDouble()) && !o.Text.isEmpty()) {
            worksheet_write_number(FSheet, row, col, o.Value.toDouble(), format);
        } else if (IsDateValue(o.Value) && !o.Text.isEmpty() && (o.Value.typeId() == QMetaType::QTime || ExcelSerial(o.Value) >= 61)) {
            worksheet_write_number(FSheet, row, col, ExcelSerial(o.Value), format);
        } else if (!o.Text.isEmpty()) {
            const QByteArray text = o.Text.toUtf8();
            worksheet_write_string(FSheet, row, col, text.constData(), format);
        } else {
            worksheet_write_blank(FSheet, row, col, format);
        }
        if ((cell.RowSpan > 1 || cell.ColumnSpan > 1) && FSheet->merged_range_count < 65535) {
            auto *range = static_cast<lxw_merged_range *>(calloc(1, sizeof(lxw_merged_range)));
            if (!range)
                return;
            range->first_row = row;
            range->last_row = row + cell.RowSpan - 1;
            range->first_col = col;
            range->last_col = col + cell.ColumnSpan - 1;
            STAILQ_INSERT_TAIL(FSheet->merged_ranges, range, list_pointers);
            ++FSheet->merged_range_count;
        }
    }

    std::unique_ptr<TOutputFile> FFile;
    QString FTitle;
    std::vector<double> FColumns;
    lxw_workbook *FBook = nullptr;
    lxw_worksheet *FSheet = nullptr;
    std::unique_ptr<TFormats> FFormats;
    QHash<const TViewLayout *, std::vector<TLook>> FLooks;
    std::vector<lxw_row_t> FBreaks;
    int FRow = 0;
    int FWidth = 0;
    int FDropped = 0;
};

} // namespace

std::unique_ptr<TExportSink> MakeXlsxSink(std::unique_ptr<TOutputFile> file, const QString &title,
                                          const std::shared_ptr<const TReportLayout> &layout)
{
    return std::make_unique<TXlsxSink>(std::move(file), title, layout);
}
