#pragma once

// The main window's "show" offered on the user's session bus, for `quillbox --show` (a desktop
// shortcut, a script): every program takes the bus name of its database
// (core/settings/InstanceName.h) and shows its window when asked, as the tray's "Open" does. A
// second program on the same database finds the name taken and runs on without it; the first
// one keeps answering.

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>

class ShowWindowService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quillbox.Quillbox.MainWindow")
public:
    static inline const QString kObjectPath = QStringLiteral("/MainWindow");
    static inline const QString kInterface = QStringLiteral("org.quillbox.Quillbox.MainWindow");

    explicit ShowWindowService(QObject* parent = nullptr);
    ~ShowWindowService() override;

    // Offers Show under serviceName on bus; false when there is no bus or another program holds
    // the name (the log says which).
    bool offer(const QDBusConnection& bus, const QString& serviceName);

    // Asks the program that holds serviceName on bus to show its window; true once it has
    // answered, false when no program holds the name or it did not answer within timeoutMs.
    static bool askToShow(const QDBusConnection& bus, const QString& serviceName,
                          int timeoutMs = 10000);

    // What Geometry answers: the window's outer rectangle, shown or hidden.
    void setGeometrySource(std::function<QRect()> source) { geometry_ = std::move(source); }
    // The outer rectangles of the windows of the other programs running on bus (each on a
    // database of its own), as they answer within timeoutMs each; ownName is left out.
    static QList<QRect> otherWindows(const QDBusConnection& bus, const QString& ownName,
                                     int timeoutMs = 1000);

public Q_SLOTS:
    Q_SCRIPTABLE void Show();
    Q_SCRIPTABLE QRect Geometry() const;

Q_SIGNALS:
    void showRequested();

private:
    QDBusConnection bus_{QString()};
    QString serviceName_;
    std::function<QRect()> geometry_;
};
