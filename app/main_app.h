// The application object: prepares DevIL, the window's three locks and drag and drop, then runs
// the main dialog modally. GUI thread only.
#pragma once

#include <QApplication>
#include <QLocale>
#include <QString>
#include <QTranslator>

// Where the window's compiled translations are built in.
inline constexpr char kTranslationFolder[] = ":/i18n";

// Loads the window's translation for the first of the locale's languages that has one, from
// files named zorvak_<language>.qm in folder. Stops at English, the source language, so that an
// English user never gets another language listed after it. False (translator left empty)
// for English, an unknown language, or a missing or unreadable file: the window then shows its
// English source texts.
bool LoadWindowTranslation(QTranslator& translator, const QLocale& locale,
                           const QString& folder = QString::fromLatin1(kTranslationFolder));

class CMainApp : public QApplication {
    Q_OBJECT

  public:
    CMainApp(int& argc, char** argv);

    // Runs the program; returns false in every case, so that it ends when this returns.
    // portName preselects the port box.
    bool InitInstance(const QString& portName);

  private:
    // The user's language for the window and for Qt's own texts (message box buttons, file
    // dialogs), installed when found.
    void InstallTranslations();

    QTranslator m_windowTranslation;
    QTranslator m_qtTranslation;

    // Qt's counterpart of the platform's drag-and-drop start-up: drops and drags need the
    // platform's clipboard and drag support. False when this build or platform has none.
    static bool InitDragAndDrop();
};
