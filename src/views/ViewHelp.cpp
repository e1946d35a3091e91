#include "views/ViewHelp.h"

#include "core/AppPaths.h"
#include "core/LanguageManager.h"
#include "core/LogThread.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPainter>
#include <QUrl>

#include <utility>

namespace {

// Pages are written in Russian first; a language without a page of its own
// falls back to it.
const QString kFallback = QStringLiteral("ru");

void OpenInBrowser(const QString &page)
{
    const QString file = HelpFile(page);
    const QString anchor = page.section(u'#', 1);
    QUrl url = QUrl::fromLocalFile(file);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    if (file.isEmpty() || !QDesktopServices::openUrl(url))
        Log().Add(Tr("hmNoHelp", QStringLiteral("Не удалось открыть страницу справки ")) + page);
}

THelpOpener &Opener()
{
    static THelpOpener open = OpenInBrowser;
    return open;
}

} // namespace

QString HelpFile(const QString &page)
{
    const QString name = page.section(u'#', 0, 0);
    for (const QString &language : {InterfaceLanguageCode(), kFallback}) {
        const QString file = AppFile(QStringLiteral("help/%1/%2").arg(language, name));
        if (QFileInfo(file).isFile())
            return file;
    }
    return {};
}

void OpenHelp(const QString &page)
{
    if (Opener())
        Opener()(page);
}

THelpOpener SetHelpOpener(THelpOpener open)
{
    return std::exchange(Opener(), std::move(open));
}

QIcon HelpIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1F, 0x6F, 0xC5));
        p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        font.setPixelSize(size * 3 / 4);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("?"));
        icon.addPixmap(pixmap);
    }
    return icon;
}
