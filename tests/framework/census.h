#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Counts what doubles are built and destroyed, so tests can see lifetimes without holding on to
// the objects (holding them would keep them alive).
struct Census {
    QHash<QString, int> created;
    QHash<QString, int> alive;
    QStringList destroyed;

    static Census &instance() {
        static Census census;
        return census;
    }
    static void reset() { instance() = Census(); }
};

class Tracked {
public:
    explicit Tracked(QString name) : m_name(std::move(name)) {
        ++Census::instance().created[m_name];
        ++Census::instance().alive[m_name];
    }
    virtual ~Tracked() {
        --Census::instance().alive[m_name];
        Census::instance().destroyed << m_name;
    }
    Tracked(const Tracked &) = delete;
    Tracked &operator=(const Tracked &) = delete;

private:
    QString m_name;
};
