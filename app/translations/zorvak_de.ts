<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CCategoryListCtrl</name>
    <message>
        <source>Audios</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>Java</source>
        <translation>Java</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Eigene</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Kategorien</translation>
    </message>
</context>
<context>
    <name>CFileListCtrl</name>
    <message>
        <source>Delete Confirmation</source>
        <translation>Löschen bestätigen</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected items?</source>
        <translation>Möchten Sie die ausgewählten Elemente wirklich löschen?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected items?
It is recommended that Java Applications be deleted using your phone rather than Zorvak.
Zorvak should only be used to delete applications if you phone can not.</source>
        <translation>Möchten Sie die ausgewählten Elemente wirklich löschen?
Java-Anwendungen sollten besser mit dem Handy selbst gelöscht werden als mit Zorvak.
Zorvak sollte Anwendungen nur löschen, wenn das Handy es nicht kann.</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <comment>after the first names of the files to delete</comment>
        <translation>
            <numerusform>und %n weiteres</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Error Registering Drop Target</source>
        <translation>Ablageziel konnte nicht registriert werden</translation>
    </message>
    <message>
        <source>Zorvak, phone file manager</source>
        <translation>Zorvak, Handy-Dateimanager</translation>
    </message>
    <message>
        <source>MIDI sound</source>
        <translation>MIDI-Ton</translation>
    </message>
    <message>
        <source>MP3 sound</source>
        <translation>MP3-Ton</translation>
    </message>
    <message>
        <source>WAV sound</source>
        <translation>WAV-Ton</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Java application</source>
        <translation>Java-Anwendung</translation>
    </message>
    <message>
        <source>slot %1</source>
        <translation>Platz %1</translation>
    </message>
    <message>
        <source>Java application, %1</source>
        <translation>Java-Anwendung, %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>CMainApp</name>
    <message>
        <source>Ole initialisation error</source>
        <translation>Fehler beim Initialisieren von Ziehen und Ablegen</translation>
    </message>
</context>
<context>
    <name>CMainDlg</name>
    <message>
        <source>Zorvak - BETA release 2</source>
        <translation>Zorvak - BETA-Version 2</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>&amp;Verbinden</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>&amp;Disconnect</source>
        <translation>&amp;Trennen</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>&amp;Anschluss:</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Anschluss</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Kategorien</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbinde...</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>Trenne...</translation>
    </message>
    <message>
        <source>You may not open %1: %2.</source>
        <translation>Sie dürfen %1 nicht öffnen: %2.</translation>
    </message>
    <message>
        <source>The phone did not answer on %1. Check that it is switched on and that the cable is plugged in.</source>
        <translation>Das Handy hat an %1 nicht geantwortet. Prüfen Sie, ob es eingeschaltet und das Kabel eingesteckt ist.</translation>
    </message>
    <message>
        <source>&amp;About Zorvak</source>
        <translation>Ü&amp;ber Zorvak</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <extracomment>%1 is the port, such as /dev/ttyACM0</extracomment>
        <translation>Verbunden mit %1</translation>
    </message>
    <message>
        <source>, IMEI %1</source>
        <extracomment>Follows &quot;Connected to &lt;port&gt;&quot;; %1 is the phone&apos;s serial number</extracomment>
        <translation>, IMEI %1</translation>
    </message>
    <message numerus="yes">
        <source> | %n items, %1 selected</source>
        <extracomment>In the status bar: the items in the view and how many of them are selected</extracomment>
        <translation>
            <numerusform> | %n Element, %1 ausgewählt</numerusform>
            <numerusform> | %n Elemente, %1 ausgewählt</numerusform>
        </translation>
    </message>
    <message>
        <source> | reading names %1 of %2</source>
        <extracomment>In the status bar while the Java applications&apos; names are read one by one</extracomment>
        <translation> | lese Namen %1 von %2</translation>
    </message>
    <message>
        <source> | reading thumbnails %1 of %2</source>
        <extracomment>In the status bar while the pictures&apos; thumbnails are read one by one</extracomment>
        <translation> | lese Vorschaubilder %1 von %2</translation>
    </message>
    <message>
        <source>About Zorvak</source>
        <translation>Über Zorvak</translation>
    </message>
    <message>
        <source>A file manager for mobile phones on a serial cable: pictures, sounds, videos, Java applications and custom tones.</source>
        <translation>Ein Dateimanager für Handys an einem seriellen Kabel: Bilder, Töne, Videos, Java-Anwendungen und eigene Töne.</translation>
    </message>
    <message>
        <source>Plugged in: %1, selected</source>
        <extracomment>%1 is the port of a phone just plugged in, now chosen in the port box</extracomment>
        <translation>Angeschlossen: %1, ausgewählt</translation>
    </message>
    <message>
        <source>Bluetooth: %1 (%2)</source>
        <extracomment>A paired Bluetooth phone in the port box: its name, then its address</extracomment>
        <translation>Bluetooth: %1 (%2)</translation>
    </message>
    <message>
        <source>You may not open %1. Ports like it belong to the group &quot;%2&quot;; add yourself to it with

    sudo usermod -aG %2 $USER

then log out and in again.</source>
        <translation>Sie dürfen %1 nicht öffnen. Solche Anschlüsse gehören der Gruppe „%2“; treten Sie ihr bei mit

    sudo usermod -aG %2 $USER

und melden Sie sich dann ab und wieder an.</translation>
    </message>
    <message>
        <source>Connection Lost</source>
        <translation>Verbindung verloren</translation>
    </message>
    <message>
        <source>The phone stopped answering. Check the cable and the phone, then connect again.</source>
        <translation>Das Handy antwortet nicht mehr. Prüfen Sie Kabel und Handy und verbinden Sie dann erneut.</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find phone</source>
        <translation>Telefon suchen</translation>
    </message>
    <message>
        <source>Try the USB ports and paired Bluetooth phones until one answers as a phone, then connect to it</source>
        <translation>Die USB-Anschlüsse und gekoppelten Bluetooth-Telefone durchprobieren, bis eines als Telefon antwortet, und dann verbinden</translation>
    </message>
    <message numerus="yes">
        <source> | %n of the names could not be read</source>
        <extracomment>In the status bar when some Java applications&apos; names did not arrive</extracomment>
        <translation>
            <numerusform> | %n Name konnte nicht gelesen werden</numerusform>
            <numerusform> | %n Namen konnten nicht gelesen werden</numerusform>
        </translation>
    </message>
    <message>
        <source> | the list is incomplete: the phone sent more names than a folder holds</source>
        <extracomment>In the status bar when the phone&apos;s listing of the folder was cut short</extracomment>
        <translation> | die Liste ist unvollständig: das Telefon sandte mehr Namen, als ein Ordner fasst</translation>
    </message>
    <message>
        <source>The phone did not answer on %1. Check that it is switched on, within range and paired with this computer.</source>
        <translation>Das Handy hat auf %1 nicht geantwortet. Prüfen Sie, ob es eingeschaltet, in Reichweite und mit diesem Computer gekoppelt ist.</translation>
    </message>
    <message>
        <source>Looking for the phone...</source>
        <translation>Suche das Handy...</translation>
    </message>
    <message>
        <source>No phone found: no serial device or paired Bluetooth phone to try</source>
        <translation>Kein Handy gefunden: kein serielles Gerät und kein gekoppeltes Bluetooth-Handy zum Ausprobieren</translation>
    </message>
    <message>
        <source>. Tried %1</source>
        <extracomment>%1 is the list of ports tried, each with what became of it, in English</extracomment>
        <translation>. Versucht: %1</translation>
    </message>
    <message>
        <source>No phone found</source>
        <translation>Kein Handy gefunden</translation>
    </message>
    <message>
        <source>Phone found on %1</source>
        <comment>%1 is the port</comment>
        <translation>Handy auf %1 gefunden</translation>
    </message>
    <message>
        <source>The phone answers again on %1: press Connect to carry on</source>
        <extracomment>%1 is the port where the phone that had stopped answering answers again</extracomment>
        <translation>Das Telefon antwortet wieder an %1: Verbinden drücken, um fortzufahren</translation>
    </message>
</context>
<context>
    <name>FileActions</name>
    <message>
        <source>Save to Folder</source>
        <translation>In Ordner speichern</translation>
    </message>
    <message>
        <source>Upload Files</source>
        <translation>Dateien hochladen</translation>
    </message>
    <message>
        <source>&amp;Save to...</source>
        <translation>&amp;Speichern unter...</translation>
    </message>
    <message>
        <source>&amp;Upload...</source>
        <translation>&amp;Hochladen...</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>Ak&amp;tualisieren</translation>
    </message>
    <message>
        <source>Select &amp;all</source>
        <translation>&amp;Alle auswählen</translation>
    </message>
    <message>
        <source>&amp;Files</source>
        <translation>&amp;Dateien</translation>
    </message>
    <message>
        <source>Files menu</source>
        <translation>Menü Dateien</translation>
    </message>
    <message>
        <source>Save Failed</source>
        <translation>Speichern fehlgeschlagen</translation>
    </message>
    <message>
        <source>Upload Failed</source>
        <translation>Hochladen fehlgeschlagen</translation>
    </message>
    <message>
        <source>%1 is not a file that can be read; nothing was uploaded.</source>
        <translation>%1 ist keine lesbare Datei; es wurde nichts hochgeladen.</translation>
    </message>
    <message>
        <source>Open Failed</source>
        <translation>Öffnen fehlgeschlagen</translation>
    </message>
    <message>
        <source>No private folder could be made for the file.</source>
        <translation>Für die Datei konnte kein privater Ordner angelegt werden.</translation>
    </message>
    <message>
        <source>No application on this computer opens %1.</source>
        <translation>Kein Programm auf diesem Rechner öffnet %1.</translation>
    </message>
    <message>
        <source>Saved</source>
        <comment>the verb of &quot;Saved 3 files to ~/Pictures&quot;</comment>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Back Up Phone to Folder</source>
        <translation>Handy in Ordner sichern</translation>
    </message>
    <message>
        <source>Restore Phone from Folder</source>
        <translation>Handy aus Ordner wiederherstellen</translation>
    </message>
    <message>
        <source>Back &amp;up Phone...</source>
        <translation>Handy si&amp;chern...</translation>
    </message>
    <message>
        <source>&amp;Restore...</source>
        <translation>&amp;Wiederherstellen...</translation>
    </message>
    <message>
        <source>Replace a Tone</source>
        <translation>Ton ersetzen</translation>
    </message>
    <message>
        <source>Select the tone to replace first.</source>
        <translation>Wählen Sie zuerst den Ton aus, der ersetzt werden soll.</translation>
    </message>
    <message>
        <source>Select only the tone to replace.</source>
        <translation>Wählen Sie nur den Ton aus, der ersetzt werden soll.</translation>
    </message>
    <message>
        <source>Choose one file to replace %1 with.</source>
        <translation>Wählen Sie genau eine Datei, die %1 ersetzen soll.</translation>
    </message>
    <message>
        <source>Wrong Sound Type</source>
        <translation>Falscher Tontyp</translation>
    </message>
    <message>
        <source>Replace %1 with %2?</source>
        <translation>%1 durch %2 ersetzen?</translation>
    </message>
    <message>
        <source>%1 is already on the phone.
Replace it, skip this file, or keep both?</source>
        <translation>%1 ist bereits auf dem Handy.
Ersetzen, diese Datei überspringen oder beide behalten?</translation>
    </message>
    <message>
        <source>Do the same for the other files already there</source>
        <translation>Für die anderen bereits vorhandenen Dateien ebenso verfahren</translation>
    </message>
    <message>
        <source>Restored</source>
        <comment>the verb of &quot;Restored 3 files to the phone&quot;</comment>
        <translation>Wiederhergestellt</translation>
    </message>
    <message>
        <source>the phone from %1</source>
        <translation>Handy aus %1</translation>
    </message>
    <message>
        <source>: %1 already on the phone, %2 failed.</source>
        <translation>: %1 schon auf dem Handy, %2 fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Backed up</source>
        <comment>the verb of &quot;Backed up 3 files to ~/phone&quot;</comment>
        <translation>Gesichert</translation>
    </message>
    <message>
        <source>: %1 new, %2 updated, %3 unchanged, %4 gone, %5 failed.</source>
        <translation>: %1 neu, %2 aktualisiert, %3 unverändert, %4 nicht mehr auf dem Handy, %5 fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Cancelled after the file under way.</source>
        <translation>Nach der laufenden Datei abgebrochen.</translation>
    </message>
    <message>
        <source>The backup is incomplete; its manifest.json says what is missing.</source>
        <translation>Die Sicherung ist unvollständig; in ihrer manifest.json steht, was fehlt.</translation>
    </message>
    <message>
        <source>Restore Phone</source>
        <translation>Handy wiederherstellen</translation>
    </message>
    <message>
        <source>Back Up Phone</source>
        <translation>Handy sichern</translation>
    </message>
</context>
<context>
    <name>PhoneLink</name>
    <message>
        <source>Connection Failed</source>
        <translation>Verbindung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Failed to open com port. Check com port setting</source>
        <translation>Der serielle Anschluss konnte nicht geöffnet werden. Prüfen Sie die Anschlusseinstellung</translation>
    </message>
    <message>
        <source>Failed to get com port. Unknown reason</source>
        <translation>Die Einstellungen des seriellen Anschlusses konnten nicht gelesen werden. Ursache unbekannt</translation>
    </message>
    <message>
        <source>Failed to set com port. Unknown reason</source>
        <translation>Die Einstellungen des seriellen Anschlusses konnten nicht gesetzt werden. Ursache unbekannt</translation>
    </message>
    <message>
        <source>Failed to get IMEI number</source>
        <translation>Die IMEI-Nummer konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Failed to initiate OBEX connection</source>
        <translation>Die OBEX-Verbindung konnte nicht aufgebaut werden</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Files Downloaded</source>
        <translation>Dateien heruntergeladen</translation>
    </message>
    <message>
        <source>The files were downloaded into the folder
%1
If they did not arrive where you dropped them, you will find them there.</source>
        <translation>Die Dateien wurden in den Ordner
%1
heruntergeladen. Sind sie nicht dort angekommen, wo Sie sie abgelegt haben, finden Sie sie dort.</translation>
    </message>
    <message>
        <source>Confirm maximum Java Applications already installed</source>
        <translation>Bestätigung: Höchstzahl an Java-Anwendungen bereits installiert</translation>
    </message>
    <message>
        <source>There are 64 Java Applications installed on this phone. This is the maximum.
Please delete an application or overwrite one to install another</source>
        <translation>Auf diesem Handy sind 64 Java-Anwendungen installiert. Das ist die Höchstzahl.
Bitte löschen oder überschreiben Sie eine Anwendung, um eine weitere zu installieren</translation>
    </message>
    <message>
        <source>Confirm Replace Java Application</source>
        <translation>Ersetzen der Java-Anwendung bestätigen</translation>
    </message>
    <message>
        <source>Would you like to overwrite the existing java application %1 ?</source>
        <translation>Möchten Sie die vorhandene Java-Anwendung %1 überschreiben?</translation>
    </message>
    <message>
        <source>Confirm only overwrite possible</source>
        <translation>Bestätigung: nur Überschreiben möglich</translation>
    </message>
    <message>
        <source>To install a custom file you must overwrite an already existing file.
Please overwrite the file you wish to replace</source>
        <translation>Um eine eigene Datei zu installieren, müssen Sie eine vorhandene Datei überschreiben.
Bitte legen Sie sie auf der Datei ab, die Sie ersetzen möchten</translation>
    </message>
    <message>
        <source>%1 s</source>
        <comment>seconds</comment>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min</source>
        <comment>minutes</comment>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 B</source>
        <comment>bytes, in a rate</comment>
        <translation>%1 B</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 Byte</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <comment>bytes done of the file&apos;s size</comment>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>, %1/s</source>
        <comment>the transfer&apos;s rate</comment>
        <translation>, %1/s</translation>
    </message>
    <message>
        <source>, %1 left</source>
        <comment>the time still needed</comment>
        <translation>, noch %1</translation>
    </message>
    <message>
        <source>Stopping after %1</source>
        <comment>%1 is the file being transferred</comment>
        <translation>Halte nach %1 an</translation>
    </message>
    <message>
        <source>Stopping after %1 (about %2 s)</source>
        <translation>Halte nach %1 an (etwa %2 s)</translation>
    </message>
    <message>
        <source>File Exists</source>
        <translation>Datei vorhanden</translation>
    </message>
    <message>
        <source>%1 already exists.
Replace it, skip this file, or keep both?</source>
        <translation>%1 ist bereits vorhanden.
Ersetzen, diese Datei überspringen oder beide behalten?</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>&amp;Skip</source>
        <translation>Ü&amp;berspringen</translation>
    </message>
    <message>
        <source>&amp;Keep both</source>
        <translation>Beide be&amp;halten</translation>
    </message>
    <message>
        <source>The folder %1 cannot be written to.</source>
        <translation>In den Ordner %1 kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>File %1 of %2</source>
        <translation>Datei %1 von %2</translation>
    </message>
    <message>
        <source>These files could not be downloaded from the phone:
</source>
        <translation>Diese Dateien konnten nicht vom Handy heruntergeladen werden:
</translation>
    </message>
    <message>
        <source>These files did not reach the phone completely:
</source>
        <translation>Diese Dateien sind nicht vollständig auf dem Handy angekommen:
</translation>
    </message>
    <message>
        <source>the custom tones</source>
        <comment>where an upload went: &quot;Uploaded 1 file to the custom tones&quot;</comment>
        <translation>die eigenen Töne</translation>
    </message>
    <message>
        <source>Uploaded</source>
        <comment>the verb of &quot;Uploaded 1 file to Images&quot;</comment>
        <translation>Hochgeladen</translation>
    </message>
    <message>
        <source>Batch: %1</source>
        <comment>bytes of the batch done</comment>
        <translation>Insgesamt: %1</translation>
    </message>
    <message>
        <source>Batch: %1 of %2</source>
        <comment>bytes of the batch done, of the batch&apos;s size</comment>
        <translation>Insgesamt: %1 von %2</translation>
    </message>
    <message>
        <source>Batch: %1 of %2 so far</source>
        <comment>bytes of the batch done, of the sizes known yet</comment>
        <translation>Insgesamt: %1 von bisher %2</translation>
    </message>
    <message>
        <source>, at least %1 left</source>
        <comment>the time still needed, as later sizes are not known yet</comment>
        <translation>, noch mindestens %1</translation>
    </message>
    <message>
        <source>%1 1 file to %2</source>
        <comment>%1 is the verb (Saved, Uploaded), %2 the folder</comment>
        <translation>%1: 1 Datei nach %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 %n files to %2</source>
        <comment>%1 is the verb (Saved, Uploaded), %2 the folder</comment>
        <translation>
            <numerusform>%1: %n Datei nach %2</numerusform>
            <numerusform>%1: %n Dateien nach %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <comment>files of the transfer that did not arrive</comment>
        <translation>
            <numerusform>, %n fehlgeschlagen</numerusform>
            <numerusform>, %n fehlgeschlagen</numerusform>
        </translation>
    </message>
    <message>
        <source>Wrong Sound Type</source>
        <translation>Falscher Tontyp</translation>
    </message>
    <message>
        <source>%1 cannot be read.</source>
        <translation>%1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>%1 holds no MIDI, WAV, AMR or MP3 sound; %2 is a %3 tone. Choose a %3 file.</source>
        <translation>%1 enthält keinen MIDI-, WAV-, AMR- oder MP3-Ton; %2 ist ein %3-Ton. Wählen Sie eine %3-Datei.</translation>
    </message>
    <message>
        <source>%1 holds %2 sound; %3 is a %4 tone. Choose a %4 file.</source>
        <translation>%1 enthält einen %2-Ton; %3 ist ein %4-Ton. Wählen Sie eine %4-Datei.</translation>
    </message>
    <message>
        <source>Not a Java Application</source>
        <translation>Keine Java-Anwendung</translation>
    </message>
    <message>
        <source>%1 is not a JAR archive, so it cannot be installed.
Nothing was sent to the phone.</source>
        <translation>%1 ist kein JAR-Archiv und kann daher nicht installiert werden.
Es wurde nichts an das Handy gesendet.</translation>
    </message>
    <message>
        <source>Java Application Already Installed</source>
        <translation>Java-Anwendung bereits installiert</translation>
    </message>
    <message>
        <source>%1 %2 is already installed in slot %3.
Install it again?</source>
        <translation>%1 %2 ist bereits auf Platz %3 installiert.
Erneut installieren?</translation>
    </message>
    <message>
        <source>It is not known which slot of the phone holds %1, so nothing of it was downloaded.
Show the Java applications again and retry.</source>
        <translation>Es ist nicht bekannt, auf welchem Platz des Handys %1 liegt, daher wurde nichts davon heruntergeladen.
Zeigen Sie die Java-Anwendungen erneut an und versuchen Sie es noch einmal.</translation>
    </message>
</context>
<context>
    <name>TransferDialog</name>
    <message>
        <source>File Transfer Progress</source>
        <translation>Dateiübertragung</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>File progress</source>
        <translation>Fortschritt der Datei</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Batch progress</source>
        <translation>Gesamtfortschritt</translation>
    </message>
    <message>
        <source>Transfer details</source>
        <translation>Übertragungsdetails</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Batch details</source>
        <translation>Details des Stapels</translation>
    </message>
</context>
</TS>
