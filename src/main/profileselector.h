#pragma once

#include <QObject>
#include <QPointer>

class Dataset;
class QComboBox;
class QStandardItemModel;

// The tool bar's profile drop-down over the profiles dataset: it shows the current profile's name;
// its list shows number and name; choosing an entry makes that profile current, which re-filters
// everything that depends on the profile.
class TProfileSelector : public QObject {
    Q_OBJECT
public:
    TProfileSelector(QComboBox *combo, Dataset *profiles, QObject *parent = nullptr);

    // Reads the profiles into the list again.
    void reload();
    // The same once the dataset's current change is complete.
    void scheduleReload();

private:
    void followCurrent();
    void choose(int row);

    QPointer<QComboBox> m_combo;
    QPointer<Dataset> m_profiles;
    QStandardItemModel *m_model;
    bool m_updating = false;
    bool m_reloadPending = false;
};
