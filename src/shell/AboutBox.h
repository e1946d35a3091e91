#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

// The About box: the program's title and version, a notice, and the ways
// to the system's description and to the maker's support page.
class ToProgramme : public QDialog {
public:
    static constexpr const char *kVersion = " v.1.1.0.77";
    static constexpr const char *kSupportPage = "https://example.org/nivar-uchet/support";

    explicit ToProgramme(QWidget *parent = nullptr);

    // Opens an address in the desktop's browser; replaceable for tests.
    std::function<void(const QString &url)> FOpenUrl;
    // Shows the description of the computer and its system.
    std::function<void(const QString &text)> FShowSystem;

    // The text "О системе" shows: the system, kernel, processor and toolkit.
    static QString SystemDescription();

    QLabel *lTitle, *lInfo;
    QPushButton *bOk, *bSystem, *bSupport;
};
