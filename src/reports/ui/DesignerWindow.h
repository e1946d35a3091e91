#pragma once

#include "reports/TemplateEditor.h"
#include "reports/ui/ReportUi.h"

#include <QMainWindow>

class QComboBox;
class QTreeWidget;
class TDesignCanvas;
class TPropertyPanel;
class TReport;

// The template designer: the tree of pages, bands and objects on the left,
// the page in the middle, the selection's properties on the right, and
// commands to add memos, lines and bands, delete, save and save as.
class TReportDesigner : public QMainWindow {
    Q_OBJECT
public:
    TReportDesigner(TReport &report, TDesignerSaveHook onSave, QWidget *parent = nullptr);

    TDesignCanvas *Canvas() const { return FCanvas; }
    TPropertyPanel *Panel() const { return FPanel; }
    TTemplateEditor &Editor() { return FEditor; }
    // Whether the template was saved at least once.
    bool Saved() const { return FSaved; }

public slots:
    bool Save();
    bool SaveAs();
    void Select(const QString &name);
    // A memo or line in the selected band (or the band of the selected object).
    QString AddMemo();
    QString AddLine();
    QString AddBand(TBandKind kind);
    void DeleteSelected();

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildActions();
    void RefreshTree();
    void Changed();
    bool SaveWith(bool saveAs);
    QString TargetBand() const;
    int Page() const;

    TReport &FReport;
    TDesignerSaveHook FOnSave;
    TTemplateEditor FEditor;
    TDesignCanvas *FCanvas = nullptr;
    TPropertyPanel *FPanel = nullptr;
    QTreeWidget *FTree = nullptr;
    QComboBox *FPageBox = nullptr;
    bool FSaved = false;
};
