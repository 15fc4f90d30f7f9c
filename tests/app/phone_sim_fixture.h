// zorvak-phonesim as a child process for the GUI tests and the benchmark: it serves a phone on
// a pseudo-terminal whose path is the first line it prints.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

class PhoneSim {
  public:
    ~PhoneSim();

    // The simulator binary, or "" when it has not been built.
    static QString Binary();

    // Starts the simulator with arguments and waits up to 20 s for its port. False with
    // *error set when it is missing, does not start or prints no port.
    bool Start(const QStringList& arguments, QString* error);
    void Stop();

    QString Port() const { return m_port; }

  private:
    QProcess m_process;
    QString m_port;
};

// A phone's files for --store: each entry is "Folder/name" = bytes; folders are made as needed,
// and a path ending in "/" makes an empty folder.
struct StoreFile {
    QString path;
    QByteArray bytes;
};
bool WriteStore(const QString& root, const QList<StoreFile>& files);

// A small JPEG of that size and colour, as the phone keeps thumbnails.
QByteArray MakeJpeg(int width, int height, Qt::GlobalColor colour);

// Clicks OK in the next message box that shows up and keeps its caption, texts and icon.
class MessageBoxCatcher {
  public:
    MessageBoxCatcher();
    ~MessageBoxCatcher();
    bool Caught() const { return m_caught; }
    QString title, text, informativeText;
    int icon = -1;

  private:
    void Poll();
    class QTimer* m_timer;
    bool m_caught = false;
};

// Answers every message box with the button whose text holds answer (or its first button)
// and keeps the texts, for as long as it lives.
class BoxAnswerer {
  public:
    explicit BoxAnswerer(QString answer = QStringLiteral("OK"));
    ~BoxAnswerer();
    QStringList texts;

  private:
    void Poll();
    class QTimer* m_timer;
    QString m_answer;
};

class CMainDlg;
class CFileListCtrl;
class QListWidget;

// Shows category in list and, for a view with a loader (Images, Videos, Java), waits up to
// timeout ms for it to run to its end, when every change it made has been applied. False when
// it did not end in time.
bool ShowAndWaitForLoader(CFileListCtrl& list, int category, int timeout);

// Runs action (which shows a view with a loader) and waits as ShowAndWaitForLoader does.
bool WaitForLoader(CFileListCtrl& list, const std::function<void()>& action, int timeout);

// Clicks item row of a list view as the user does.
void ClickItem(QListWidget* list, int row);

// Puts port into the dialog's port box, clicks Connect and returns when the connect has ended
// (a failure's message box closed).
void ClickConnect(CMainDlg& dialog, const QString& port);

// Clicks Disconnect and returns when the disconnect has ended.
void ClickDisconnect(CMainDlg& dialog);
