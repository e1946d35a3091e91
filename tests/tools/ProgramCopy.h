#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// An installation of its own: the program, its language files and a fresh
// database beside it (of the newest schema, or of version).
class ProgramCopy {
public:
    explicit ProgramCopy(const QString &version = {})
    {
        const QString bin = QStringLiteral(NIVAR_BIN_DIR);
        QFile::copy(bin + "/nivar-uchet", Path("nivar-uchet"));
        QDir().mkpath(Path("language"));
        for (const QString &file : QDir(bin + "/language").entryList(QDir::Files))
            QFile::copy(bin + "/language/" + file, Path("language/" + file));
        QStringList newdb{Path("HMETER.HDB")};
        if (!version.isEmpty())
            newdb << QStringLiteral("--version") << version;
        QProcess::execute(bin + "/nivar-newdb", newdb);
    }
    QString Path(const QString &name) const { return FDir.filePath(name); }
    // Starts the program without a display, as a collector runs.
    void Start(QProcess &program) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.start(Path("nivar-uchet"), {});
    }

private:
    QTemporaryDir FDir;
};

