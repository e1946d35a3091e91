#include "views/PrintedForms.h"

#include "core/LanguageManager.h"

#include <QComboBox>

QComboBox *NewFormList()
{
    auto *list = new QComboBox;
    list->addItems({QString(), QString(), QString(), QString()});
    return list;
}

void ApplyFormTexts(QComboBox &list)
{
    const QStringList forms{Tr("cwForm1Channel1", QStringLiteral("Форма 1. 1-й канал")),
                            Tr("cwForm1Channel2", QStringLiteral("Форма 1. 2-й канал")),
                            Tr("cwForm1Channels12", QStringLiteral("Форма 1. 1,2-й канал")),
                            Tr("cwForm2", QStringLiteral("Форма 2"))};
    for (int i = 0; i < forms.size(); ++i)
        list.setItemText(i, forms[i]);
}
