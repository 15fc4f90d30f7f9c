<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>CCategoryListCtrl</name>
    <message>
        <source>Audios</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Vidéos</translation>
    </message>
    <message>
        <source>Java</source>
        <translation>Java</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisé</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Catégories</translation>
    </message>
</context>
<context>
    <name>CFileListCtrl</name>
    <message>
        <source>Delete Confirmation</source>
        <translation>Confirmer la suppression</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected items?</source>
        <translation>Voulez-vous vraiment supprimer les éléments sélectionnés ?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected items?
It is recommended that Java Applications be deleted using your phone rather than Zorvak.
Zorvak should only be used to delete applications if you phone can not.</source>
        <translation>Voulez-vous vraiment supprimer les éléments sélectionnés ?
Il est recommandé de supprimer les applications Java depuis le téléphone plutôt qu&apos;avec Zorvak.
N&apos;utilisez Zorvak pour supprimer des applications que si le téléphone ne le permet pas.</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <comment>after the first names of the files to delete</comment>
        <translation>
            <numerusform>et %n autre</numerusform>
            <numerusform>et %n autres</numerusform>
        </translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Error Registering Drop Target</source>
        <translation>Impossible d&apos;enregistrer la cible de dépôt</translation>
    </message>
    <message>
        <source>Zorvak, phone file manager</source>
        <translation>Zorvak, gestionnaire de fichiers du téléphone</translation>
    </message>
    <message>
        <source>MIDI sound</source>
        <translation>son MIDI</translation>
    </message>
    <message>
        <source>MP3 sound</source>
        <translation>son MP3</translation>
    </message>
    <message>
        <source>WAV sound</source>
        <translation>son WAV</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>son</translation>
    </message>
    <message>
        <source>picture</source>
        <translation>image</translation>
    </message>
    <message>
        <source>video</source>
        <translation>vidéo</translation>
    </message>
    <message>
        <source>Java application</source>
        <translation>application Java</translation>
    </message>
    <message>
        <source>slot %1</source>
        <translation>emplacement %1</translation>
    </message>
    <message>
        <source>Java application, %1</source>
        <translation>application Java, %1</translation>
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
        <translation>Erreur d&apos;initialisation du glisser-déposer</translation>
    </message>
</context>
<context>
    <name>CMainDlg</name>
    <message>
        <source>Zorvak - BETA release 2</source>
        <translation>Zorvak - version BÊTA 2</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>&amp;Connecter</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connecter</translation>
    </message>
    <message>
        <source>&amp;Disconnect</source>
        <translation>&amp;Déconnecter</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Déconnecter</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>&amp;Port :</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Catégories</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>Déconnexion...</translation>
    </message>
    <message>
        <source>You may not open %1: %2.</source>
        <translation>Vous n&apos;avez pas le droit d&apos;ouvrir %1 : %2.</translation>
    </message>
    <message>
        <source>The phone did not answer on %1. Check that it is switched on and that the cable is plugged in.</source>
        <translation>Le téléphone n&apos;a pas répondu sur %1. Vérifiez qu&apos;il est allumé et que le câble est branché.</translation>
    </message>
    <message>
        <source>&amp;About Zorvak</source>
        <translation>À p&amp;ropos de Zorvak</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Non connecté</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <extracomment>%1 is the port, such as /dev/ttyACM0</extracomment>
        <translation>Connecté à %1</translation>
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
            <numerusform> | %n élément, %1 sélectionné(s)</numerusform>
            <numerusform> | %n éléments, %1 sélectionné(s)</numerusform>
        </translation>
    </message>
    <message>
        <source> | reading names %1 of %2</source>
        <extracomment>In the status bar while the Java applications&apos; names are read one by one</extracomment>
        <translation> | lecture des noms %1 sur %2</translation>
    </message>
    <message>
        <source> | reading thumbnails %1 of %2</source>
        <extracomment>In the status bar while the pictures&apos; thumbnails are read one by one</extracomment>
        <translation> | lecture des miniatures %1 sur %2</translation>
    </message>
    <message>
        <source>About Zorvak</source>
        <translation>À propos de Zorvak</translation>
    </message>
    <message>
        <source>A file manager for mobile phones on a serial cable: pictures, sounds, videos, Java applications and custom tones.</source>
        <translation>Un gestionnaire de fichiers pour téléphones portables sur câble série : images, sons, vidéos, applications Java et sonneries personnalisées.</translation>
    </message>
    <message>
        <source>Plugged in: %1, selected</source>
        <extracomment>%1 is the port of a phone just plugged in, now chosen in the port box</extracomment>
        <translation>Branché : %1, sélectionné</translation>
    </message>
    <message>
        <source>Bluetooth: %1 (%2)</source>
        <extracomment>A paired Bluetooth phone in the port box: its name, then its address</extracomment>
        <translation>Bluetooth : %1 (%2)</translation>
    </message>
    <message>
        <source>You may not open %1. Ports like it belong to the group &quot;%2&quot;; add yourself to it with

    sudo usermod -aG %2 $USER

then log out and in again.</source>
        <translation>Vous n&apos;avez pas le droit d&apos;ouvrir %1. Ces ports appartiennent au groupe « %2 » ; rejoignez-le avec

    sudo usermod -aG %2 $USER

puis fermez la session et rouvrez-la.</translation>
    </message>
    <message>
        <source>Connection Lost</source>
        <translation>Connexion perdue</translation>
    </message>
    <message>
        <source>The phone stopped answering. Check the cable and the phone, then connect again.</source>
        <translation>Le téléphone ne répond plus. Vérifiez le câble et le téléphone, puis reconnectez-vous.</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Chercher</translation>
    </message>
    <message>
        <source>Find phone</source>
        <translation>Chercher le téléphone</translation>
    </message>
    <message>
        <source>Try the USB ports and paired Bluetooth phones until one answers as a phone, then connect to it</source>
        <translation>Essayer les ports USB et les téléphones Bluetooth appairés jusqu’à ce que l’un réponde comme un téléphone, puis s’y connecter</translation>
    </message>
    <message numerus="yes">
        <source> | %n of the names could not be read</source>
        <extracomment>In the status bar when some Java applications&apos; names did not arrive</extracomment>
        <translation>
            <numerusform> | %n nom n’a pas pu être lu</numerusform>
            <numerusform> | %n noms n’ont pas pu être lus</numerusform>
        </translation>
    </message>
    <message>
        <source> | the list is incomplete: the phone sent more names than a folder holds</source>
        <extracomment>In the status bar when the phone&apos;s listing of the folder was cut short</extracomment>
        <translation> | la liste est incomplète : le téléphone a envoyé plus de noms qu’un dossier n’en contient</translation>
    </message>
    <message>
        <source>The phone did not answer on %1. Check that it is switched on, within range and paired with this computer.</source>
        <translation>Le téléphone n’a pas répondu sur %1. Vérifiez qu’il est allumé, à portée et appairé avec cet ordinateur.</translation>
    </message>
    <message>
        <source>Looking for the phone...</source>
        <translation>Recherche du téléphone...</translation>
    </message>
    <message>
        <source>No phone found: no serial device or paired Bluetooth phone to try</source>
        <translation>Aucun téléphone trouvé : aucun périphérique série ni téléphone Bluetooth appairé à essayer</translation>
    </message>
    <message>
        <source>. Tried %1</source>
        <extracomment>%1 is the list of ports tried, each with what became of it, in English</extracomment>
        <translation>. Essayés : %1</translation>
    </message>
    <message>
        <source>No phone found</source>
        <translation>Aucun téléphone trouvé</translation>
    </message>
    <message>
        <source>Phone found on %1</source>
        <comment>%1 is the port</comment>
        <translation>Téléphone trouvé sur %1</translation>
    </message>
    <message>
        <source>The phone answers again on %1: press Connect to carry on</source>
        <extracomment>%1 is the port where the phone that had stopped answering answers again</extracomment>
        <translation>Le téléphone répond de nouveau sur %1 : appuyez sur Connecter pour continuer</translation>
    </message>
</context>
<context>
    <name>FileActions</name>
    <message>
        <source>Save to Folder</source>
        <translation>Enregistrer dans le dossier</translation>
    </message>
    <message>
        <source>Upload Files</source>
        <translation>Envoyer des fichiers</translation>
    </message>
    <message>
        <source>&amp;Save to...</source>
        <translation>&amp;Enregistrer dans...</translation>
    </message>
    <message>
        <source>&amp;Upload...</source>
        <translation>En&amp;voyer...</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Ouvrir</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>Su&amp;pprimer</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Actualiser</translation>
    </message>
    <message>
        <source>Select &amp;all</source>
        <translation>&amp;Tout sélectionner</translation>
    </message>
    <message>
        <source>&amp;Files</source>
        <translation>&amp;Fichiers</translation>
    </message>
    <message>
        <source>Files menu</source>
        <translation>Menu Fichiers</translation>
    </message>
    <message>
        <source>Save Failed</source>
        <translation>Échec de l&apos;enregistrement</translation>
    </message>
    <message>
        <source>Upload Failed</source>
        <translation>Échec de l&apos;envoi</translation>
    </message>
    <message>
        <source>%1 is not a file that can be read; nothing was uploaded.</source>
        <translation>%1 n&apos;est pas un fichier lisible ; rien n&apos;a été envoyé.</translation>
    </message>
    <message>
        <source>Open Failed</source>
        <translation>Échec de l&apos;ouverture</translation>
    </message>
    <message>
        <source>No private folder could be made for the file.</source>
        <translation>Impossible de créer un dossier privé pour le fichier.</translation>
    </message>
    <message>
        <source>No application on this computer opens %1.</source>
        <translation>Aucune application de cet ordinateur n&apos;ouvre %1.</translation>
    </message>
    <message>
        <source>Saved</source>
        <comment>the verb of &quot;Saved 3 files to ~/Pictures&quot;</comment>
        <translation>Enregistré</translation>
    </message>
    <message>
        <source>Back Up Phone to Folder</source>
        <translation>Sauvegarder le téléphone dans un dossier</translation>
    </message>
    <message>
        <source>Restore Phone from Folder</source>
        <translation>Restaurer le téléphone depuis un dossier</translation>
    </message>
    <message>
        <source>Back &amp;up Phone...</source>
        <translation>&amp;Sauvegarder le téléphone...</translation>
    </message>
    <message>
        <source>&amp;Restore...</source>
        <translation>&amp;Restaurer...</translation>
    </message>
    <message>
        <source>Replace a Tone</source>
        <translation>Remplacer une sonnerie</translation>
    </message>
    <message>
        <source>Select the tone to replace first.</source>
        <translation>Sélectionnez d&apos;abord la sonnerie à remplacer.</translation>
    </message>
    <message>
        <source>Select only the tone to replace.</source>
        <translation>Sélectionnez uniquement la sonnerie à remplacer.</translation>
    </message>
    <message>
        <source>Choose one file to replace %1 with.</source>
        <translation>Choisissez un seul fichier pour remplacer %1.</translation>
    </message>
    <message>
        <source>Wrong Sound Type</source>
        <translation>Mauvais type de son</translation>
    </message>
    <message>
        <source>Replace %1 with %2?</source>
        <translation>Remplacer %1 par %2 ?</translation>
    </message>
    <message>
        <source>%1 is already on the phone.
Replace it, skip this file, or keep both?</source>
        <translation>%1 est déjà sur le téléphone.
Le remplacer, ignorer ce fichier ou garder les deux ?</translation>
    </message>
    <message>
        <source>Do the same for the other files already there</source>
        <translation>Faire de même pour les autres fichiers déjà présents</translation>
    </message>
    <message>
        <source>Restored</source>
        <comment>the verb of &quot;Restored 3 files to the phone&quot;</comment>
        <translation>Restauré</translation>
    </message>
    <message>
        <source>the phone from %1</source>
        <translation>le téléphone depuis %1</translation>
    </message>
    <message>
        <source>: %1 already on the phone, %2 failed.</source>
        <translation> : %1 déjà sur le téléphone, %2 en échec.</translation>
    </message>
    <message>
        <source>Backed up</source>
        <comment>the verb of &quot;Backed up 3 files to ~/phone&quot;</comment>
        <translation>Sauvegardé</translation>
    </message>
    <message>
        <source>: %1 new, %2 updated, %3 unchanged, %4 gone, %5 failed.</source>
        <translation> : %1 nouveau(x), %2 mis à jour, %3 inchangé(s), %4 disparu(s) du téléphone, %5 en échec.</translation>
    </message>
    <message>
        <source>Cancelled after the file under way.</source>
        <translation>Annulé après le fichier en cours.</translation>
    </message>
    <message>
        <source>The backup is incomplete; its manifest.json says what is missing.</source>
        <translation>La sauvegarde est incomplète ; son manifest.json indique ce qui manque.</translation>
    </message>
    <message>
        <source>Restore Phone</source>
        <translation>Restaurer le téléphone</translation>
    </message>
    <message>
        <source>Back Up Phone</source>
        <translation>Sauvegarder le téléphone</translation>
    </message>
</context>
<context>
    <name>PhoneLink</name>
    <message>
        <source>Connection Failed</source>
        <translation>Échec de la connexion</translation>
    </message>
    <message>
        <source>Failed to open com port. Check com port setting</source>
        <translation>Impossible d&apos;ouvrir le port COM. Vérifiez le réglage du port COM</translation>
    </message>
    <message>
        <source>Failed to get com port. Unknown reason</source>
        <translation>Impossible de lire le port COM. Raison inconnue</translation>
    </message>
    <message>
        <source>Failed to set com port. Unknown reason</source>
        <translation>Impossible de régler le port COM. Raison inconnue</translation>
    </message>
    <message>
        <source>Failed to get IMEI number</source>
        <translation>Impossible de lire le numéro IMEI</translation>
    </message>
    <message>
        <source>Failed to initiate OBEX connection</source>
        <translation>Impossible d&apos;établir la connexion OBEX</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Files Downloaded</source>
        <translation>Fichiers téléchargés</translation>
    </message>
    <message>
        <source>The files were downloaded into the folder
%1
If they did not arrive where you dropped them, you will find them there.</source>
        <translation>Les fichiers ont été téléchargés dans le dossier
%1
S&apos;ils ne sont pas arrivés là où vous les avez déposés, vous les y trouverez.</translation>
    </message>
    <message>
        <source>Confirm maximum Java Applications already installed</source>
        <translation>Confirmation : nombre maximal d&apos;applications Java déjà installé</translation>
    </message>
    <message>
        <source>There are 64 Java Applications installed on this phone. This is the maximum.
Please delete an application or overwrite one to install another</source>
        <translation>64 applications Java sont installées sur ce téléphone. C&apos;est le maximum.
Supprimez ou remplacez une application pour en installer une autre</translation>
    </message>
    <message>
        <source>Confirm Replace Java Application</source>
        <translation>Confirmer le remplacement de l&apos;application Java</translation>
    </message>
    <message>
        <source>Would you like to overwrite the existing java application %1 ?</source>
        <translation>Voulez-vous remplacer l&apos;application Java existante %1 ?</translation>
    </message>
    <message>
        <source>Confirm only overwrite possible</source>
        <translation>Confirmation : seul le remplacement est possible</translation>
    </message>
    <message>
        <source>To install a custom file you must overwrite an already existing file.
Please overwrite the file you wish to replace</source>
        <translation>Pour installer un fichier personnalisé, vous devez remplacer un fichier existant.
Déposez-le sur le fichier à remplacer</translation>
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
        <translation>%1 o</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 octet</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 Ko</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 Mo</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <comment>bytes done of the file&apos;s size</comment>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <source>, %1/s</source>
        <comment>the transfer&apos;s rate</comment>
        <translation>, %1/s</translation>
    </message>
    <message>
        <source>, %1 left</source>
        <comment>the time still needed</comment>
        <translation>, %1 restantes</translation>
    </message>
    <message>
        <source>Stopping after %1</source>
        <comment>%1 is the file being transferred</comment>
        <translation>Arrêt après %1</translation>
    </message>
    <message>
        <source>Stopping after %1 (about %2 s)</source>
        <translation>Arrêt après %1 (environ %2 s)</translation>
    </message>
    <message>
        <source>File Exists</source>
        <translation>Le fichier existe</translation>
    </message>
    <message>
        <source>%1 already exists.
Replace it, skip this file, or keep both?</source>
        <translation>%1 existe déjà.
Le remplacer, ignorer ce fichier ou garder les deux ?</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Remplacer</translation>
    </message>
    <message>
        <source>&amp;Skip</source>
        <translation>&amp;Ignorer</translation>
    </message>
    <message>
        <source>&amp;Keep both</source>
        <translation>&amp;Garder les deux</translation>
    </message>
    <message>
        <source>The folder %1 cannot be written to.</source>
        <translation>Impossible d&apos;écrire dans le dossier %1.</translation>
    </message>
    <message>
        <source>File %1 of %2</source>
        <translation>Fichier %1 sur %2</translation>
    </message>
    <message>
        <source>These files could not be downloaded from the phone:
</source>
        <translation>Ces fichiers n&apos;ont pas pu être téléchargés depuis le téléphone :
</translation>
    </message>
    <message>
        <source>These files did not reach the phone completely:
</source>
        <translation>Ces fichiers ne sont pas arrivés entièrement sur le téléphone :
</translation>
    </message>
    <message>
        <source>the custom tones</source>
        <comment>where an upload went: &quot;Uploaded 1 file to the custom tones&quot;</comment>
        <translation>les sonneries personnalisées</translation>
    </message>
    <message>
        <source>Uploaded</source>
        <comment>the verb of &quot;Uploaded 1 file to Images&quot;</comment>
        <translation>Envoyé</translation>
    </message>
    <message>
        <source>Batch: %1</source>
        <comment>bytes of the batch done</comment>
        <translation>Lot : %1</translation>
    </message>
    <message>
        <source>Batch: %1 of %2</source>
        <comment>bytes of the batch done, of the batch&apos;s size</comment>
        <translation>Lot : %1 sur %2</translation>
    </message>
    <message>
        <source>Batch: %1 of %2 so far</source>
        <comment>bytes of the batch done, of the sizes known yet</comment>
        <translation>Lot : %1 sur %2 connus à ce stade</translation>
    </message>
    <message>
        <source>, at least %1 left</source>
        <comment>the time still needed, as later sizes are not known yet</comment>
        <translation>, encore au moins %1</translation>
    </message>
    <message>
        <source>%1 1 file to %2</source>
        <comment>%1 is the verb (Saved, Uploaded), %2 the folder</comment>
        <translation>%1 : 1 fichier vers %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 %n files to %2</source>
        <comment>%1 is the verb (Saved, Uploaded), %2 the folder</comment>
        <translation>
            <numerusform>%1 : %n fichier vers %2</numerusform>
            <numerusform>%1 : %n fichiers vers %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <comment>files of the transfer that did not arrive</comment>
        <translation>
            <numerusform>, %n en échec</numerusform>
            <numerusform>, %n en échec</numerusform>
        </translation>
    </message>
    <message>
        <source>Wrong Sound Type</source>
        <translation>Mauvais type de son</translation>
    </message>
    <message>
        <source>%1 cannot be read.</source>
        <translation>Impossible de lire %1.</translation>
    </message>
    <message>
        <source>%1 holds no MIDI, WAV, AMR or MP3 sound; %2 is a %3 tone. Choose a %3 file.</source>
        <translation>%1 ne contient aucun son MIDI, WAV, AMR ou MP3 ; %2 est une sonnerie %3. Choisissez un fichier %3.</translation>
    </message>
    <message>
        <source>%1 holds %2 sound; %3 is a %4 tone. Choose a %4 file.</source>
        <translation>%1 contient un son %2 ; %3 est une sonnerie %4. Choisissez un fichier %4.</translation>
    </message>
    <message>
        <source>Not a Java Application</source>
        <translation>Ce n&apos;est pas une application Java</translation>
    </message>
    <message>
        <source>%1 is not a JAR archive, so it cannot be installed.
Nothing was sent to the phone.</source>
        <translation>%1 n&apos;est pas une archive JAR et ne peut donc pas être installé.
Rien n&apos;a été envoyé au téléphone.</translation>
    </message>
    <message>
        <source>Java Application Already Installed</source>
        <translation>Application Java déjà installée</translation>
    </message>
    <message>
        <source>%1 %2 is already installed in slot %3.
Install it again?</source>
        <translation>%1 %2 est déjà installée dans l&apos;emplacement %3.
L&apos;installer à nouveau ?</translation>
    </message>
    <message>
        <source>It is not known which slot of the phone holds %1, so nothing of it was downloaded.
Show the Java applications again and retry.</source>
        <translation>On ne sait pas quel emplacement du téléphone contient %1, donc rien n&apos;en a été téléchargé.
Affichez de nouveau les applications Java et réessayez.</translation>
    </message>
</context>
<context>
    <name>TransferDialog</name>
    <message>
        <source>File Transfer Progress</source>
        <translation>Transfert de fichiers</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>File progress</source>
        <translation>Progression du fichier</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Batch progress</source>
        <translation>Progression totale</translation>
    </message>
    <message>
        <source>Transfer details</source>
        <translation>Détails du transfert</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Batch details</source>
        <translation>Détails du lot</translation>
    </message>
</context>
</TS>
