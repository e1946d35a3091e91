#include "views/Prompt.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "storage/Hierarchy.h"

#include <QMessageBox>

TPrompt MessageBoxes(QWidget *parent)
{
    return {
        [parent](const QString &text, const QString &title) {
            return QMessageBox::question(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
        },
        [parent](const QString &text, const QString &title) { QMessageBox::information(parent, title, text); },
        [parent](const QString &text, const QString &title) { QMessageBox::warning(parent, title, text); },
    };
}

void NothingChosen(const TPrompt &prompt)
{
    prompt.Inform(Tr("ncNothing", QStringLiteral("Ничего не выбрано")), QString());
}

bool ConfirmDeletion(const TPrompt &prompt, const QString &question, const QString &name, const QString &title)
{
    return prompt.Confirm(question + name + QStringLiteral("\"?"), title);
}

std::optional<QString> FitName(TCounterDB &db, const QString &table, const QString &column, const QString &name,
                               const TPrompt &prompt)
{
    const QString title = Tr("ncNameTitle", QStringLiteral("Название"));
    if (name.trimmed().isEmpty()) {
        prompt.Warn(Tr("ncEmptyName", QStringLiteral("Название не может быть пустым.")), title);
        return std::nullopt;
    }
    const int chars = ColumnChars(db, table, column);
    if (chars <= 0 || name.size() <= chars)
        return name;
    const QString message = Tr("ncNameCut", QStringLiteral("Название длиннее %1 знаков и сокращено.")).arg(chars);
    Log().Add(message);
    prompt.Warn(message, title);
    // Never half of a character that takes two code units.
    return name.left(name.at(chars - 1).isHighSurrogate() ? chars - 1 : chars);
}
