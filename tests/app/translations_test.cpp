// The window's translations: each one is complete, keeps the source's placeholders, plural
// forms and keyboard mnemonics, and the window falls back to its English texts whenever a
// translation cannot be had.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "app/main_app.h"

namespace {

struct Message {
    QString context;
    QString source;
    QString comment;
    // Any type attribute on the translation element marks the message unfinished; a message with
    // no translation element keeps the default and counts as finished.
    bool numerus = false;
    bool finished = true;
    // A numerus message gets one entry per numerusform child, in file order; any other message
    // gets the single translation text.
    QStringList translations;  // one, or one per plural form
};

// The messages of a .ts file, as lupdate wrote them.
QList<Message> ReadTs(const QString& path) {
    // A file that cannot be opened gives an empty list. The caller's size check catches that, so
    // an empty list never passes as "nothing wrong".
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    // The context is carried over from the last <name> element seen, so every message takes the
    // name of the context that encloses it.
    while (!xml.atEnd()) {
        xml.readNext();
        // The message is stored at its end tag, so every child element read before it has already
        // filled in its fields.
        if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            messages << message;
            continue;
        }
        if (!xml.isStartElement()) continue;
        const QString name = xml.name().toString();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // Each new message starts afresh with the current context and its numerus flag. It
            // keeps the defaults for the rest: finished, with no translations.
            message =
                Message{context,
                        {},
                        {},
                        xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes")};
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            message.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            message.finished = xml.attributes().value(QLatin1String("type")).isEmpty();
            // A numerus translation holds numerusform elements rather than text. It is not read
            // here, so the reader goes on into those children, which are collected separately.
            if (!message.numerus) message.translations << xml.readElementText();
        } else if (name == QLatin1String("numerusform")) {
            message.translations << xml.readElementText();
        }
    }
    return messages;
}

// The set of placeholder markers in a text: %1, %n and %L1 style. Order and repeats do not count,
// so "%1 of %2, %1" gives {"%1", "%2"}.
QSet<QString> Placeholders(const QString& text) {
    static const QRegularExpression marker(QStringLiteral("%(\\d+|n|L\\d+)"));
    QSet<QString> found;
    for (const auto& match : marker.globalMatch(text)) found << match.captured(0);
    return found;
}

// "&Save to..." has the mnemonic S; "&&" is a plain ampersand.
bool HasMnemonic(const QString& text) {
    // Doubled ampersands are removed first, so "Save && Quit" has no mnemonic while "&Save &&
    // Quit" has one.
    return QString(text).remove(QStringLiteral("&&")).contains(u'&');
}

// A language code and how many plural forms its numerus messages must carry.
struct Language {
    const char* code;
    int pluralForms;
};
// Russian needs three forms. The others need two.
const Language kLanguages[] = {{"de", 2}, {"fr", 2}, {"es", 2}, {"pt_BR", 2}, {"ru", 3}};

QString TsPath(const char* code) {
    // The directory comes from ZORVAK_TS_DIR, a string literal joined to the pattern at compile
    // time. For example, "pt_BR" gives ".../zorvak_pt_BR.ts".
    return QStringLiteral(ZORVAK_TS_DIR "/zorvak_%1.ts").arg(QLatin1String(code));
}

class TranslationTest : public testing::TestWithParam<Language> {};

TEST_P(TranslationTest, EveryTextIsTranslatedWithItsPlaceholdersAndPluralForms) {
    const Language language = GetParam();
    const QList<Message> messages = ReadTs(TsPath(language.code));
    // More than 20 messages are required, so that a missing or emptied file cannot pass with
    // nothing checked.
    ASSERT_GT(messages.size(), 20) << qPrintable(TsPath(language.code));
    QTranslator translator;
    ASSERT_TRUE(LoadWindowTranslation(translator, QLocale(QLatin1String(language.code))));
    for (const Message& m : messages) {
        const QString where = m.context + QStringLiteral(": ") + m.source;
        EXPECT_TRUE(m.finished) << "unfinished: " << qPrintable(where);
        if (m.numerus) {
            // Numerus messages must carry exactly the language's plural count, for example 3 for
            // ru.
            EXPECT_EQ(m.translations.size(), language.pluralForms) << qPrintable(where);
        } else {
            EXPECT_EQ(m.translations.size(), 1) << qPrintable(where);
        }
        for (const QString& text : m.translations) {
            EXPECT_FALSE(text.trimmed().isEmpty()) << "empty: " << qPrintable(where);
            QSet<QString> expected = Placeholders(m.source);
            QSet<QString> got = Placeholders(text);
            // One plural form may name its count in words ("one file") where the language
            // says so.
            if (m.numerus) {
                // %n is dropped from both sides only for numerus messages, because one form may
                // spell its count out in words.
                expected.remove(QStringLiteral("%n"));
                got.remove(QStringLiteral("%n"));
            }
            EXPECT_EQ(got, expected)
                << "placeholders differ: " << qPrintable(where) << " -> " << qPrintable(text);
            // Only whether a mnemonic is present is compared, not which letter it uses, since
            // translations pick their own letters.
            EXPECT_EQ(HasMnemonic(text), HasMnemonic(m.source))
                << "mnemonic: " << qPrintable(where) << " -> " << qPrintable(text);
        }
        // The compiled file holds it too: what the window will look up.
        const QString compiled = translator.translate(
            m.context.toUtf8().constData(), m.source.toUtf8().constData(),
            m.comment.isEmpty() ? nullptr : m.comment.toUtf8().constData(), m.numerus ? 5 : -1);
        // The lookup above passes the comment as disambiguation only when there is one. It uses n
        // = 5 for numerus messages so that a plural form is chosen, and -1 otherwise. An empty
        // result means the compiled .qm lacks the key.
        EXPECT_FALSE(compiled.isEmpty()) << "not in the compiled file: " << qPrintable(where);
    }
}

// Each instance is named after its language code, for example ".../pt_BR".
INSTANTIATE_TEST_SUITE_P(Languages, TranslationTest, testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.code); });

TEST(TranslationFiles, AllLanguagesHoldTheSameTexts) {
    auto keys = [](const char* code) {
        QStringList out;
        for (const Message& m : ReadTs(TsPath(code))) {
            // The key joins context, source and comment with a unit separator, so "a"+"bc" and
            // "ab"+"c" differ. Sorting makes file order irrelevant, but duplicates still count.
            out << m.context + u'\x1f' + m.source + u'\x1f' + m.comment;
        }
        out.sort();
        return out;
    };
    const QStringList german = keys("de");
    // German is compared with itself too. Every other language must match its sorted key list
    // exactly.
    for (const Language& language : kLanguages) EXPECT_EQ(keys(language.code), german);
}

struct LocaleCase {
    const char* locale;
    bool translated;
    const char* expectedConnect;  // the Connect button's text under it
};

class LocaleChoice : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleChoice, PicksTheUsersLanguageOrEnglish) {
    const LocaleCase c = GetParam();
    QTranslator translator;
    // The loader's answer must match whether a translation is expected. de_AT expects German,
    // while en_*, C, ja_JP and sw_KE expect none.
    EXPECT_EQ(LoadWindowTranslation(translator, QLocale(QLatin1String(c.locale))), c.translated);
    const QString text = translator.translate("CMainDlg", "&Connect");
    // An empty lookup stands for the English source, since that is what the window then shows.
    EXPECT_EQ(text.isEmpty() ? QStringLiteral("&Connect") : text,
              QString::fromUtf8(c.expectedConnect));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleChoice,
    testing::Values(LocaleCase{"de_DE", true, "&Verbinden"},
                    LocaleCase{"de_AT", true, "&Verbinden"},
                    LocaleCase{"fr_FR", true, "&Connecter"}, LocaleCase{"es_ES", true, "&Conectar"},
                    LocaleCase{"pt_BR", true, "&Conectar"},
                    LocaleCase{"ru_RU", true, "&Подключить"},
                    LocaleCase{"en_US", false, "&Connect"}, LocaleCase{"en_GB", false, "&Connect"},
                    LocaleCase{"C", false, "&Connect"}, LocaleCase{"ja_JP", false, "&Connect"},
                    LocaleCase{"sw_KE", false, "&Connect"}),
    [](const auto& info) { return std::string(info.param.locale); });

// A broken file must never leave the window without text: it is refused, or whatever it lacks
// comes out in English.
TEST(TranslationFallback, MissingCorruptOrCutFilesLeaveTheWindowInEnglish) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QTranslator missing;
    // An empty folder has no file for de, so loading must fail.
    EXPECT_FALSE(LoadWindowTranslation(missing, QLocale(QStringLiteral("de")), folder.path()));

    QFile garbage(folder.filePath(QStringLiteral("zorvak_fr.qm")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The file is 4096 copies of one byte, which is no valid compiled translation, so it must be
    // refused.
    garbage.write(QByteArray(4096, '\x5a'));
    garbage.close();
    QTranslator corrupt;
    EXPECT_FALSE(LoadWindowTranslation(corrupt, QLocale(QStringLiteral("fr")), folder.path()));

    QFile real(QStringLiteral(":/i18n/zorvak_es.qm"));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray whole = real.readAll();
    QFile cut(folder.filePath(QStringLiteral("zorvak_es.qm")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Half of the built-in Spanish file is written out, so it ends mid-way.
    cut.write(whole.left(whole.size() / 2));
    cut.close();
    QTranslator halved;
    // A cut file may load or be refused. Either way, every message below must show some text: the
    // translation, or the English source that QCoreApplication::translate returns when it finds
    // nothing.
    if (LoadWindowTranslation(halved, QLocale(QStringLiteral("es")), folder.path())) {
        QCoreApplication::installTranslator(&halved);
    }
    for (const Message& m : ReadTs(TsPath("es"))) {
        const QString shown = QCoreApplication::translate(
            m.context.toUtf8().constData(), m.source.toUtf8().constData(),
            m.comment.isEmpty() ? nullptr : m.comment.toUtf8().constData(), m.numerus ? 2 : -1);
        EXPECT_FALSE(shown.isEmpty()) << qPrintable(m.source);
    }
    // The translator is uninstalled before it goes out of scope, so it is no longer consulted.
    QCoreApplication::removeTranslator(&halved);
}

}  // namespace

int main(int argc, char** argv) {
    // The platform must be set before QApplication is built, so the tests run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
