#include "shell/OptionEditor.h"

#include "acquisition/SerialPorts.h"
#include "services/CounterOptions.h"
#include "shell/OptionTree.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

constexpr int kValueColumn = 1;
constexpr int kButtonWidth = 21;

QComboBox *NewList(QWidget *parent, const QStringList &names)
{
    auto *list = new QComboBox(parent);
    list->addItems(names);
    return list;
}

} // namespace

TOptionEditor::TOptionEditor(TOptionTree *tree) : QStyledItemDelegate(tree), FTree(tree) {}

QWidget *TOptionEditor::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (index.column() != kValueColumn || !FTree->Record() || !FTree->FDataBase)
        return nullptr;
    QWidget *editor = PrepareEdit(index.sibling(index.row(), 0).data(Qt::UserRole).toInt(), parent);
    FEdit = editor;
    FNode = index.row();
    FColumn = index.column();
    return editor;
}

QWidget *TOptionEditor::PrepareEdit(int index, QWidget *parent) const
{
    switch (index) {
    case opNumber:
    case opAddress:
    case opPhone:
    case opTCPIP:
    case opTCPIPPort: return new QLineEdit(parent);
    case opCOMPort: return NewList(parent, SerialPortNames(FTree->Record()->comport));
    case opInterval: return ScheduleEditor(parent);
    case opLineID: {
        const QList<TModemChoice> modems = ModemChoices(*FTree->FDataBase);
        QStringList names;
        for (const TModemChoice &modem : modems)
            names << modem.name;
        QComboBox *list = NewList(parent, names);
        connect(list, &QComboBox::activated, FTree, [tree = FTree, modems](int at) { tree->ChooseModem(modems.value(at)); });
        return list;
    }
    default: {
        const QStringList names = OptionChoices(index);
        return names.isEmpty() ? nullptr : NewList(parent, names);
    }
    }
}

QWidget *TOptionEditor::ScheduleEditor(QWidget *parent) const
{
    auto *editor = new QWidget(parent);
    auto *text = new QLineEdit(editor);
    text->setReadOnly(true);
    auto *more = new QToolButton(editor);
    more->setText(QStringLiteral("..."));
    more->setFixedWidth(kButtonWidth);
    auto *layout = new QHBoxLayout(editor);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(text, 1);
    layout->addWidget(more);
    editor->setFocusProxy(text);
    text->installEventFilter(const_cast<TOptionEditor *>(this));
    connect(more, &QToolButton::clicked, text, [tree = FTree, text] { text->setText(tree->EditSchedule()); });
    return editor;
}

void TOptionEditor::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data().toString();
    if (auto *list = qobject_cast<QComboBox *>(editor))
        list->setCurrentIndex(std::max(0, list->findText(text)));
    else if (auto *box = qobject_cast<QLineEdit *>(editor))
        box->setText(text);
    else if (auto *box = editor->findChild<QLineEdit *>())
        box->setText(FTree->ScheduleText());
}

void TOptionEditor::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    QTreeWidgetItem *row = FTree->List()->topLevelItem(index.row());
    if (auto *list = qobject_cast<QComboBox *>(editor))
        FTree->AcceptText(row, list->currentText());
    else if (auto *box = qobject_cast<QLineEdit *>(editor))
        FTree->AcceptText(row, box->text());
}

void TOptionEditor::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() == kValueColumn && index.sibling(index.row(), 0).data(Qt::UserRole).toInt() == opInterval)
        option->text = FTree->ScheduleText();   // read at each paint: the dialog or another window may change it
}

bool TOptionEditor::eventFilter(QObject *object, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // The schedule's text box stands for its editor.
    if (widget && FEdit && widget != FEdit && FEdit->isAncestorOf(widget))
        widget = FEdit;
    if (event->type() == QEvent::KeyPress && widget) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
        auto *list = qobject_cast<QComboBox *>(widget);
        const bool listOpen = list && list->view()->isVisible();
        if (plain && !listOpen && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            MoveTo(widget, key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
        if (widget != object && (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            emit closeEditor(widget, NoHint);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void TOptionEditor::MoveTo(QWidget *editor, int step)
{
    emit commitData(editor);
    emit closeEditor(editor, NoHint);
    QTreeWidget *list = FTree->List();
    const int row = FNode + step;
    QTimer::singleShot(0, list, [list, row] {
        if (row < 0 || row >= list->topLevelItemCount())
            return;
        const QModelIndex next = list->model()->index(row, kValueColumn);
        list->setCurrentIndex(next);
        list->edit(next);
    });
}
