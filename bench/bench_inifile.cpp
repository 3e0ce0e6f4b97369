// Reading INI files with many sections: the time per section must not grow with the file.
//   build/bench/bench_inifile
// Prints the time to read files of 10,000 and 80,000 sections and the ratio of the time per
// section (about 1 when reading is linear; 8 when every section header searched all before it).
#include "main/inifile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

double msToRead(const QString &path, int sections)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (int i = 0; i < sections; ++i)
        f.write(QStringLiteral("[Section%1]\nKey=%1\n").arg(i).toUtf8());
    f.close();
    QElapsedTimer t;
    t.start();
    const TIniFile ini = TIniFile::load(path);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (ini.value(QStringLiteral("Section%1").arg(sections - 1), QStringLiteral("Key")) !=
        QString::number(sections - 1))
        std::fprintf(stderr, "read wrongly\n");
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.ini"));
    const double small = msToRead(path, 10000);
    const double large = msToRead(path, 80000);
    std::printf(
        "10,000 sections: %.1f ms\n80,000 sections: %.1f ms\nper-section ratio (80k / 10k): %.2f (linear: about 1)\n",
        small, large, (large / 80000) / (small / 10000));
    return 0;
}
