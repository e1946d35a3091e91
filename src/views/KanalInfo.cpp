#include "views/KanalInfo.h"

#include "storage/CounterDB.h"
#include "views/ColorButton.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Numbered(const char *prefix, const char *suffix, const QString &separator)
{
    QStringList names;
    for (int n = 1; n <= TkanalInfo::kChannels; ++n)
        names << QLatin1String(prefix) + QString::number(n) + QLatin1String(suffix);
    return names.join(separator);
}

// "KANAL1=?, …" for the update, "KANAL1, …" for the insert.
QString Columns(const QString &separator)
{
    return Numbered("KANAL", "", separator) + separator + Numbered("KANAL", "_NAME", separator) + separator
        + Numbered("COLOR", "", separator);
}

} // namespace

TkanalInfo::TkanalInfo(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Настройка видимости каналов в отчета"));
    auto *panel = new QFrame;
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *grid = new QGridLayout(panel);
    for (int n = 0; n < kChannels; ++n) {
        knl[n] = new QCheckBox(QStringLiteral("Канал %1").arg(n + 1));
        knl[n]->setLayoutDirection(Qt::RightToLeft);   // the text left of the box
        knlN[n] = new QLineEdit;
        knlN[n]->setMaxLength(100);
        knlN[n]->setMinimumWidth(220);
        clr[n] = new TColorButton;
        knlN[n]->setEnabled(false);
        clr[n]->setEnabled(false);
        connect(knl[n], &QCheckBox::toggled, knlN[n], &QWidget::setEnabled);
        connect(knl[n], &QCheckBox::toggled, clr[n], &QWidget::setEnabled);
        grid->addWidget(knl[n], n, 0);
        grid->addWidget(knlN[n], n, 1);
        grid->addWidget(clr[n], n, 2);
    }
    auto *ok = new QPushButton(QStringLiteral("Ok"));
    auto *cancel = new QPushButton(QStringLiteral("Отмена"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TkanalInfo::Ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TkanalInfo::Execute(TCounterDB &DataBase, qint64 CID)
{
    Load(DataBase, CID);
    exec();
}

void TkanalInfo::Load(TCounterDB &DataBase, qint64 CID)
{
    FDataBase = &DataBase;
    FCID = CID;
    TSelect q(DataBase, QStringLiteral("SELECT KANAL1, KANAL2, KANAL3, KANAL4, KANAL5, KANAL6, KANAL1_NAME, "
                                       "KANAL2_NAME, KANAL3_NAME, KANAL4_NAME, KANAL5_NAME, KANAL6_NAME,  COLOR1, "
                                       "COLOR2, COLOR3, COLOR4, COLOR5, COLOR6  FROM KANALSVISIBLE WHERE CID=%1;")
                            .arg(CID));
    if (q->Eof())
        return;
    for (int n = 0; n < kChannels; ++n) {
        knl[n]->setChecked(q->Fields(n).AsInt64() != 0);
        knlN[n]->setText(q->Fields(kChannels + n).AsTrimmed());
        clr[n]->SetValue(quint32(q->Fields(2 * kChannels + n).AsInt64()));
    }
}

void TkanalInfo::Save()
{
    // The captions are the user's texts: they go in as bound values, so an
    // apostrophe is part of a caption, never the end of one.
    QVariantList values;
    for (int n = 0; n < kChannels; ++n)
        values << (knl[n]->isChecked() ? 1 : 0);
    for (int n = 0; n < kChannels; ++n)
        values << knlN[n]->text().trimmed();
    for (int n = 0; n < kChannels; ++n)
        values << qint64(qint32(clr[n]->Value()));   // the colour as a signed 32-bit value
    values << FCID;

    bool exists = false;
    {
        TSelect q(*FDataBase, QStringLiteral("SELECT CID FROM KANALSVISIBLE WHERE CID=%1;").arg(FCID));
        exists = !q->Eof();
    }
    if (exists)
        FDataBase->UpdateIBQueryValues("UPDATE KANALSVISIBLE SET " + Columns(QStringLiteral("=?, "))
                                           + "=? WHERE CID=?",
                                       values);
    else
        FDataBase->UpdateIBQueryValues("INSERT INTO KANALSVISIBLE (" + Columns(QStringLiteral(", "))
                                           + ", CID) VALUES (?" + QStringLiteral(", ?").repeated(3 * kChannels) + ")",
                                       values);
}

void TkanalInfo::Ok()
{
    Save();
    accept();
}
