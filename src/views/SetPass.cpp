#include "views/SetPass.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "services/AdminPassword.h"
#include "views/DialogLayout.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *PasswordBox()
{
    auto *box = new QLineEdit;
    box->setEchoMode(QLineEdit::Password);
    return box;
}

QString ErrorTitle() { return Tr("spError", QStringLiteral("Ошибка")); }

} // namespace

TSetPass::TSetPass(TCounterDB &db, QWidget *parent)
    : QDialog(parent), FDataBase(db), FPrompt(MessageBoxes(this)), FShow([this] { exec(); }),
      lOld(new QLabel(Tr("spOld", QStringLiteral("Старый пароль")))),
      lNew(new QLabel(Tr("spNew", QStringLiteral("Новый пароль")))),
      lRepeat(new QLabel(Tr("spRepeat", QStringLiteral("Повтор нового пароля")))), eOld(PasswordBox()),
      eNew(PasswordBox()), eRepeat(PasswordBox()), bSet(new QPushButton(Tr("spSet", QStringLiteral("Задать пароль")))),
      bClose(new QPushButton(Tr("btClose", QStringLiteral("Закрыть"))))
{
    setWindowTitle(Tr("spCaption", QStringLiteral("Установка пароля администратора")));
    bSet->setDefault(true);
    auto *grid = new QGridLayout;
    grid->addWidget(lOld, 0, 0);
    grid->addWidget(eOld, 0, 1);
    grid->addWidget(lNew, 1, 0);
    grid->addWidget(eNew, 1, 1);
    grid->addWidget(lRepeat, 2, 0);
    grid->addWidget(eRepeat, 2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(ButtonRow({bSet, bClose}));
    connect(bSet, &QPushButton::clicked, this, [this] {
        if (typeShow == 1)
            SetPassword();
        else
            accept();
    });
    connect(bClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TSetPass::Execute()
{
    typeShow = 1;
    FShow();
}

void TSetPass::SetPassword()
{
    const auto fail = [this](const QString &text) {
        FPrompt.Warn(text, ErrorTitle());
        Log().Add(text);
    };
    switch (SetAdminPassword(FDataBase, eOld->text(), eNew->text(), eRepeat->text())) {
    case TPassChange::WrongOld:
        fail(Tr("spOldWrong", QStringLiteral("Старый пароль задан неверно!")));
        return;
    case TPassChange::WrongNew:
        fail(Tr("spNewWrong", QStringLiteral("Новый пароль задан неверно!")));
        return;
    case TPassChange::Changed:
        break;
    }
    const QString done = Tr("spNewSet", QStringLiteral("Новый пароль установлен!"));
    FPrompt.Inform(done, Tr("spInfo", QStringLiteral("Информация")));
    Log().Add(done);
    accept();
}

bool TSetPass::TestPass()
{
    typeShow = 2;
    if (!AdminPasswordSet(FDataBase)) {
        const QString text = Tr("spNeedPass", QStringLiteral("Необходимо задать пароль администратора!"));
        FPrompt.Warn(text, ErrorTitle());
        Log().Add(text);
        return false;
    }
    lOld->setText(Tr("spEnter", QStringLiteral("Введите пароль")));
    bSet->setText(Tr("spOK", QStringLiteral("OK")));
    for (QWidget *hidden : std::initializer_list<QWidget *>{lNew, eNew, lRepeat, eRepeat, bClose})
        hidden->hide();
    FShow();
    if (TestAdminPassword(FDataBase, eOld->text()) == TPassTest::Right)
        return true;
    Log().Add(Tr("spWrong", QStringLiteral("Неверный пароль!")));
    return false;
}

void ChangeAdminPassword(TCounterDB &db, QWidget *parent)
{
    TSetPass dialog(db, parent);
    dialog.Execute();
}

bool AskAdminPassword(TCounterDB &db, QWidget *parent)
{
    TSetPass dialog(db, parent);
    return dialog.TestPass();
}
