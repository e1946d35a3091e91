#include "views/CounterForm.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/MeterKinds.h"
#include "storage/Deletion.h"
#include "views/ReadingControl.h"
#include "views/StatePictures.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QLabel>
#include <QTimer>
#include <QUrl>

TAbstructCounterForm::TAbstructCounterForm(QWidget *parent)
    : QWidget(parent), read(new QLabel(this)), readTimer(new QTimer(this))
{
    read->setFixedSize(180, 63);
    LoadPictures();
    ShowPicture(pOff);
    readTimer->setInterval(500);
    connect(readTimer, &QTimer::timeout, this, &TAbstructCounterForm::BlinkStep);
    OpenFile = [](const QString &file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
}

TAbstructCounterForm::~TAbstructCounterForm() = default;

QPixmap TAbstructCounterForm::Picture() const
{
    return read->pixmap();
}

void TAbstructCounterForm::LoadPictures()
{
    pOff = StatePicture(QStringLiteral("OFF"));
    pOn = StatePicture(QStringLiteral("ON"));
    pOnRead = StatePicture(QStringLiteral("ONREAD"));
    pOnError = StatePicture(QStringLiteral("ONERROR"));
    pOnWrite = StatePicture(QStringLiteral("ONWRITE"));
}

void TAbstructCounterForm::ShowPicture(const QPixmap &picture)
{
    FShown = &picture;
    read->setPixmap(picture);
}

// The pictures carry captions: the one shown is drawn again in the new language.
void TAbstructCounterForm::ApplyTexts()
{
    LoadPictures();
    ShowPicture(*FShown);
}

void TAbstructCounterForm::StartBlink(int kind)
{
    FOffOnReal = quint16(kind);
    FOffOn = 1;
    ShowPicture(pOn);
    readTimer->start();
}

void TAbstructCounterForm::StopBlink(bool failed)
{
    readTimer->stop();
    ShowPicture(failed ? pOnError : pOff);
}

void TAbstructCounterForm::BlinkStep()
{
    if (FOffOn == 1) {
        if (FOffOnReal == 2)
            ShowPicture(pOnRead);
        else if (FOffOnReal == 3)
            ShowPicture(pOnWrite);
        FOffOn = 2;
    } else {
        ShowPicture(pOn);
        FOffOn = 1;
    }
}

void TAbstructCounterForm::DelData(const QDateTime &delDate)
{
    if (FDataBase && FData)
        DeleteReadingsBefore(*FDataBase, FData->ID, MeterKind(FData->ctype).data, delDate);
}

void TAbstructCounterForm::StartReading(TReadingControl &reading, TReadingHooks hooks)
{
    if (!FData || !FDataBase || !reading.Start(FData, *FDataBase, std::move(hooks)))
        return;
    ShowPicture(pOn);
    StartBlink(2);
}

void TAbstructCounterForm::StopReading(TReadingControl &reading)
{
    reading.Stop();
    Log().Add(Tr("cwStopRead", QStringLiteral("Чтение остановлено принудительно.")));
}
