#include "shell/LanguageMenu.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/Settings.h"
#include "storage/SettingsStore.h"

#include <QMenu>

bool SetLang(TCounterDB *db, QMenu *menu, const QString &name, const std::function<void(const QString &)> &onPick)
{
    menu->clear();
    bool found = false;
    const QStringList names = Lang().FileList();
    for (int i = 0; i < names.size(); ++i) {
        QAction *entry = menu->addAction(names[i]);
        entry->setCheckable(true);
        QObject::connect(entry, &QAction::triggered, menu, [onPick, entry] {
            onPick(entry->text().remove(u'&'));
        });
        if (names[i] != name)
            continue;
        TOpt opt = Opt();
        opt.Lang = name;
        SetOpt(opt);
        if (db)
            StoreSettings(*db);
        Lang().LoadLanguage(i);
        entry->setChecked(true);
        Log().Add(Tr("lmSelLang", QStringLiteral("Язык интерфейса")) + u' ' + name);
        found = true;
    }
    return found;
}
