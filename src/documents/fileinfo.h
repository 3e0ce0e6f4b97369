#pragma once

#include <QDateTime>
#include <QIcon>
#include <QString>

// What the document manager shows of the file selected in its browser, read from the file system.
// Icons and type descriptions come from Qt's file icon provider and MIME database; the attribute
// bits this platform has no notion of (archive, system, volume label) stay false.
struct TFileInfo {
    QIcon Icon;
    int IconIndex = -1; // no shared image list here
    QString DisplayName;
    QString TypeName;
    qint64 Size = 0; // 64 bits: files of 2 GB and more are stored too
    QString SizeText;
    QDateTime FileTime; // last write; now when it cannot be read
    bool Archive = false;
    bool ReadOnly = false;
    bool System = false;
    bool Hidden = false;
    bool VolumeId = false;
    bool Directory = false;
};

TFileInfo fileInformation(const QString &path);

// "1023 bytes", "1.5 Kb", "2 Mb", "1.25 Gb": the size divided by 1024 as often as it takes to
// fall below 1024 (at most three times), with up to two decimals.
QString sizeText(qint64 bytes);
