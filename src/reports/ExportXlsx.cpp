#include "reports/CellGrid.h"
#include "reports/DisplayFormat.h"
#include "reports/ExcelFormat.h"
#include "reports/Export.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"

#include <QDateTime>
#include <QHash>

#include <xlsxwriter.h>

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

// Formats are shared by every cell that looks the same.
class TFormats {
public:
    explicit TFormats(lxw_workbook *book) : FBook(book) {}

    lxw_format *Get(const TViewLayout &view, const QString &numberFormat)
    {
        const QString key = QString::number(reinterpret_cast<quintptr>(&view)) + u'|' + numberFormat;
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
        if (view.WordWrap)
            format_set_text_wrap(f);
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

void WriteCell(lxw_worksheet *sheet, TFormats &formats, const TGridCell &cell)
{
    const TPreparedObject &o = *cell.Object;
    const TViewLayout &view = *o.View;
    const bool number = IsNumber(o.Value) && std::isfinite(o.Value.toDouble()) && !o.Text.isEmpty();
    // Day numbers before March 1900 differ between spreadsheets; such dates stay text.
    const bool date = IsDateValue(o.Value) && !o.Text.isEmpty()
                   && (o.Value.typeId() == QMetaType::QTime || ExcelSerial(o.Value) >= 61);
    const QString numberFormat = number || date ? ExcelNumberFormat(o.Format, o.Value, view.HideZeros) : QString();
    lxw_format *format = formats.Get(view, numberFormat);
    const lxw_row_t row = cell.Row;
    const lxw_col_t col = cell.Column;
    if (cell.RowSpan > 1 || cell.ColumnSpan > 1)
        worksheet_merge_range(sheet, row, col, row + cell.RowSpan - 1, col + cell.ColumnSpan - 1, "", format);
    if (number) {
        worksheet_write_number(sheet, row, col, o.Value.toDouble(), format);
    } else if (date) {
        worksheet_write_number(sheet, row, col, ExcelSerial(o.Value), format);
    } else if (!o.Text.isEmpty()) {
        const QByteArray text = o.Text.toUtf8();
        worksheet_write_string(sheet, row, col, text.constData(), format);
    } else {
        worksheet_write_blank(sheet, row, col, format);
    }
}

} // namespace

bool ExportXlsx(const TPreparedReport &report, const QString &path, QString *error)
{
    const TCellGrid grid = report.Pages.empty() ? TCellGrid() : BuildCellGrid(report, 0, report.Pages.size() - 1);
    if (grid.Rows() > kMaxRows || grid.Columns() > kMaxColumns) {
        if (error)
            *error = Tr("rpXlsxTooBig", "отчет не помещается на лист (%1 строк, %2 столбцов)").arg(grid.Rows()).arg(grid.Columns());
        return false;
    }
    const QByteArray file = path.toUtf8();
    lxw_workbook *book = workbook_new(file.constData());
    if (!book) {
        if (error)
            *error = Tr("rpCannotWrite", "файл не открывается для записи");
        return false;
    }
    const QByteArray sheetName = Tr("rpSheetName", "Отчет").left(31).toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName.constData());
    if (!sheet)   // a translated name the format does not allow
        sheet = workbook_add_worksheet(book, nullptr);
    for (int c = 0; c < grid.Columns(); ++c)
        worksheet_set_column_pixels(sheet, c, c, std::lround(grid.ColumnEdges[c + 1] - grid.ColumnEdges[c]), nullptr);
    for (int r = 0; r < grid.Rows(); ++r)
        worksheet_set_row_pixels(sheet, r, std::lround(grid.RowEdges[r + 1] - grid.RowEdges[r]), nullptr);
    TFormats formats(book);
    for (const TGridCell &cell : grid.Cells)
        WriteCell(sheet, formats, cell);
    // Printed, the sheet breaks where the report's pages did.
    std::vector<lxw_row_t> breaks;
    for (size_t p = 1; p < grid.PageFirstRow.size() && breaks.size() < kMaxPageBreaks; ++p)
        if (grid.PageFirstRow[p] > 0)
            breaks.push_back(grid.PageFirstRow[p]);
    breaks.push_back(0);
    if (breaks.size() > 1)
        worksheet_set_h_pagebreaks(sheet, breaks.data());
    if (!report.Pages.empty() && report.Pages.front().Landscape)
        worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, 9);
    if (grid.Dropped > 0)
        Log().Add(Tr("rpCellsDropped", "Отчет «%1»: %2 объектов перекрыты другими и в таблицу не попали")
                      .arg(report.Title).arg(grid.Dropped));
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}
