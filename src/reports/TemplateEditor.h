#pragma once

#include "reports/ReportLayout.h"

#include <QRectF>
#include <QString>

class TReport;
class TTemplateNode;

// The edits the designer makes to a report's template: objects move and
// resize, memos take new text, font, frame, alignment and display format,
// memos, lines and bands come and go. Objects and bands are found by name;
// every edit writes the template's own attributes (numbers with a point),
// keeps what the editor does not know, and refreshes the report's layout.
// An edit of a name that does not exist (or of the wrong kind) does nothing
// and answers false.
class TTemplateEditor {
public:
    explicit TTemplateEditor(TReport &report);

    bool SetGeometry(const QString &name, const QRectF &rect);
    bool SetText(const QString &name, const QString &text);
    bool SetFont(const QString &name, const TReportFont &font);
    bool SetFrame(const QString &name, const TReportFrame &frame);
    bool SetAlignment(const QString &name, THAlign horizontal, TVAlign vertical);
    bool SetWordWrap(const QString &name, bool wrap);
    bool SetDisplayFormat(const QString &name, const TDisplayFormat &format);

    bool SetBandHeight(const QString &name, double height);
    bool SetBandDataSet(const QString &name, const QString &dataSet);
    bool SetGroupCondition(const QString &name, const QString &condition);

    // New objects inside a band, in band coordinates; answer the new name,
    // or an empty one when the band does not exist.
    QString AddMemo(const QString &band, const QRectF &rect, const QString &text);
    QString AddLine(const QString &band, const QRectF &rect);
    // A new band below the page's others; data bands read dataSet. Answers
    // the new name, or an empty one when the page does not exist.
    QString AddBand(int page, TBandKind kind, const QString &dataSet = QString());
    // Deletes an object or a band with its objects.
    bool Delete(const QString &name);

    // The first free name of the form prefix + number.
    QString UniqueName(const QString &prefix) const;

    // Whether anything was edited since the last MarkSaved.
    bool Modified() const { return FModified; }
    void MarkSaved() { FModified = false; }

private:
    TTemplateNode *Object(const QString &name, bool memoOnly);
    TTemplateNode *BandNode(const QString &name);
    TTemplateNode *PageNode(int page);
    bool Done();

    TReport &FReport;
    bool FModified = false;
};
