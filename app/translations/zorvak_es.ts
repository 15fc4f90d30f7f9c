<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>CCategoryListCtrl</name>
    <message>
        <source>Audios</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Imágenes</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Vídeos</translation>
    </message>
    <message>
        <source>Java</source>
        <translation>Java</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Categorías</translation>
    </message>
</context>
<context>
    <name>CFileListCtrl</name>
    <message>
        <source>Delete Confirmation</source>
        <translation>Confirmar eliminación</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected items?</source>
        <translation>¿Seguro que desea eliminar los elementos seleccionados?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected items?
It is recommended that Java Applications be deleted using your phone rather than Zorvak.
Zorvak should only be used to delete applications if you phone can not.</source>
        <translation>¿Seguro que desea eliminar los elementos seleccionados?
Se recomienda eliminar las aplicaciones Java desde el teléfono y no con Zorvak.
Use Zorvak para eliminar aplicaciones solo si el teléfono no puede hacerlo.</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <comment>after the first names of the files to delete</comment>
        <translation>
            <numerusform>y %n más</numerusform>
            <numerusform>y %n más</numerusform>
        </translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Archivos</translation>
    </message>
    <message>
        <source>Error Registering Drop Target</source>
        <translation>Error al registrar el destino de arrastre</translation>
    </message>
    <message>
        <source>Zorvak, phone file manager</source>
        <translation>Zorvak, gestor de archivos del teléfono</translation>
    </message>
    <message>
        <source>MIDI sound</source>
        <translation>sonido MIDI</translation>
    </message>
    <message>
        <source>MP3 sound</source>
        <translation>sonido MP3</translation>
    </message>
    <message>
        <source>WAV sound</source>
        <translation>sonido WAV</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>sonido</translation>
    </message>
    <message>
        <source>picture</source>
        <translation>imagen</translation>
    </message>
    <message>
        <source>video</source>
        <translation>vídeo</translation>
    </message>
    <message>
        <source>Java application</source>
        <translation>aplicación Java</translation>
    </message>
    <message>
        <source>slot %1</source>
        <translation>posición %1</translation>
    </message>
    <message>
        <source>Java application, %1</source>
        <translation>aplicación Java, %1</translation>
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
        <translation>Error al iniciar arrastrar y soltar</translation>
    </message>
</context>
<context>
    <name>CMainDlg</name>
    <message>
        <source>Zorvak - BETA release 2</source>
        <translation>Zorvak - versión BETA 2</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>&amp;Conectar</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>&amp;Disconnect</source>
        <translation>&amp;Desconectar</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Desconectar</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>&amp;Puerto:</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Puerto</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Archivos</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Categorías</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>Desconectando...</translation>
    </message>
    <message>
        <source>You may not open %1: %2.</source>
        <translation>No tiene permiso para abrir %1: %2.</translation>
    </message>
    <message>
        <source>The phone did not answer on %1. Check that it is switched on and that the cable is plugged in.</source>
        <translation>El teléfono no respondió en %1. Compruebe que está encendido y que el cable está conectado.</translation>
    </message>
    <message>
        <source>&amp;About Zorvak</source>
        <translation>Acerca &amp;de Zorvak</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>No conectado</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <extracomment>%1 is the port, such as /dev/ttyACM0</extracomment>
        <translation>Conectado a %1</translation>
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
            <numerusform> | %n elemento, %1 seleccionados</numerusform>
            <numerusform> | %n elementos, %1 seleccionados</numerusform>
        </translation>
    </message>
    <message>
        <source> | reading names %1 of %2</source>
        <extracomment>In the status bar while the Java applications&apos; names are read one by one</extracomment>
        <translation> | leyendo nombres %1 de %2</translation>
    </message>
    <message>
        <source> | reading thumbnails %1 of %2</source>
        <extracomment>In the status bar while the pictures&apos; thumbnails are read one by one</extracomment>
        <translation> | leyendo miniaturas %1 de %2</translation>
    </message>
    <message>
        <source>About Zorvak</source>
        <translation>Acerca de Zorvak</translation>
    </message>
    <message>
        <source>A file manager for mobile phones on a serial cable: pictures, sounds, videos, Java applications and custom tones.</source>
        <translation>Un gestor de archivos para teléfonos móviles con cable serie: imágenes, sonidos, vídeos, aplicaciones Java y tonos personalizados.</translation>
    </message>
    <message>
        <source>Plugged in: %1, selected</source>
        <extracomment>%1 is the port of a phone just plugged in, now chosen in the port box</extracomment>
        <translation>Conectado: %1, seleccionado</translation>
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
        <translation>No tiene permiso para abrir %1. Estos puertos pertenecen al grupo &quot;%2&quot;; únase a él con

    sudo usermod -aG %2 $USER

y luego cierre la sesión y vuelva a entrar.</translation>
    </message>
    <message>
        <source>Connection Lost</source>
        <translation>Conexión perdida</translation>
    </message>
    <message>
        <source>The phone stopped answering. Check the cable and the phone, then connect again.</source>
        <translation>El teléfono dejó de responder. Compruebe el cable y el teléfono y vuelva a conectar.</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Find phone</source>
        <translation>Buscar teléfono</translation>
    </message>
    <message>
        <source>Try the USB ports and paired Bluetooth phones until one answers as a phone, then connect to it</source>
        <translation>Probar los puertos USB y los teléfonos Bluetooth emparejados hasta que uno responda como teléfono y conectarse a él</translation>
    </message>
    <message numerus="yes">
        <source> | %n of the names could not be read</source>
        <extracomment>In the status bar when some Java applications&apos; names did not arrive</extracomment>
        <translation>
            <numerusform> | no se pudo leer %n nombre</numerusform>
            <numerusform> | no se pudieron leer %n nombres</numerusform>
        </translation>
    </message>
    <message>
        <source> | the list is incomplete: the phone sent more names than a folder holds</source>
        <extracomment>In the status bar when the phone&apos;s listing of the folder was cut short</extracomment>
        <translation> | la lista está incompleta: el teléfono envió más nombres de los que caben en una carpeta</translation>
    </message>
    <message>
        <source>The phone did not answer on %1. Check that it is switched on, within range and paired with this computer.</source>
        <translation>El teléfono no respondió en %1. Compruebe que está encendido, dentro del alcance y emparejado con este equipo.</translation>
    </message>
    <message>
        <source>Looking for the phone...</source>
        <translation>Buscando el teléfono...</translation>
    </message>
    <message>
        <source>No phone found: no serial device or paired Bluetooth phone to try</source>
        <translation>No se encontró ningún teléfono: no hay ningún dispositivo serie ni teléfono Bluetooth emparejado que probar</translation>
    </message>
    <message>
        <source>. Tried %1</source>
        <extracomment>%1 is the list of ports tried, each with what became of it, in English</extracomment>
        <translation>. Probados: %1</translation>
    </message>
    <message>
        <source>No phone found</source>
        <translation>No se encontró ningún teléfono</translation>
    </message>
    <message>
        <source>Phone found on %1</source>
        <comment>%1 is the port</comment>
        <translation>Teléfono encontrado en %1</translation>
    </message>
    <message>
        <source>The phone answers again on %1: press Connect to carry on</source>
        <extracomment>%1 is the port where the phone that had stopped answering answers again</extracomment>
        <translation>El teléfono vuelve a responder en %1: pulse Conectar para continuar</translation>
    </message>
</context>
<context>
    <name>FileActions</name>
    <message>
        <source>Save to Folder</source>
        <translation>Guardar en carpeta</translation>
    </message>
    <message>
        <source>Upload Files</source>
        <translation>Subir archivos</translation>
    </message>
    <message>
        <source>&amp;Save to...</source>
        <translation>&amp;Guardar en...</translation>
    </message>
    <message>
        <source>&amp;Upload...</source>
        <translation>&amp;Subir...</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Abrir</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Eliminar</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>Actuali&amp;zar</translation>
    </message>
    <message>
        <source>Select &amp;all</source>
        <translation>Seleccionar &amp;todo</translation>
    </message>
    <message>
        <source>&amp;Files</source>
        <translation>A&amp;rchivos</translation>
    </message>
    <message>
        <source>Files menu</source>
        <translation>Menú Archivos</translation>
    </message>
    <message>
        <source>Save Failed</source>
        <translation>Error al guardar</translation>
    </message>
    <message>
        <source>Upload Failed</source>
        <translation>Error al subir</translation>
    </message>
    <message>
        <source>%1 is not a file that can be read; nothing was uploaded.</source>
        <translation>%1 no es un archivo que se pueda leer; no se subió nada.</translation>
    </message>
    <message>
        <source>Open Failed</source>
        <translation>Error al abrir</translation>
    </message>
    <message>
        <source>No private folder could be made for the file.</source>
        <translation>No se pudo crear una carpeta privada para el archivo.</translation>
    </message>
    <message>
        <source>No application on this computer opens %1.</source>
        <translation>Ninguna aplicación de este equipo abre %1.</translation>
    </message>
    <message>
        <source>Saved</source>
        <comment>the verb of &quot;Saved 3 files to ~/Pictures&quot;</comment>
        <translation>Guardado</translation>
    </message>
    <message>
        <source>Back Up Phone to Folder</source>
        <translation>Copia de seguridad del teléfono en una carpeta</translation>
    </message>
    <message>
        <source>Restore Phone from Folder</source>
        <translation>Restaurar el teléfono desde una carpeta</translation>
    </message>
    <message>
        <source>Back &amp;up Phone...</source>
        <translation>&amp;Copia de seguridad del teléfono...</translation>
    </message>
    <message>
        <source>&amp;Restore...</source>
        <translation>&amp;Restaurar...</translation>
    </message>
    <message>
        <source>Replace a Tone</source>
        <translation>Sustituir un tono</translation>
    </message>
    <message>
        <source>Select the tone to replace first.</source>
        <translation>Seleccione primero el tono que desea sustituir.</translation>
    </message>
    <message>
        <source>Select only the tone to replace.</source>
        <translation>Seleccione solo el tono que desea sustituir.</translation>
    </message>
    <message>
        <source>Choose one file to replace %1 with.</source>
        <translation>Elija un solo archivo para sustituir %1.</translation>
    </message>
    <message>
        <source>Wrong Sound Type</source>
        <translation>Tipo de sonido incorrecto</translation>
    </message>
    <message>
        <source>Replace %1 with %2?</source>
        <translation>¿Sustituir %1 por %2?</translation>
    </message>
    <message>
        <source>%1 is already on the phone.
Replace it, skip this file, or keep both?</source>
        <translation>%1 ya está en el teléfono.
¿Sustituirlo, omitir este archivo o conservar ambos?</translation>
    </message>
    <message>
        <source>Do the same for the other files already there</source>
        <translation>Hacer lo mismo con los demás archivos que ya están</translation>
    </message>
    <message>
        <source>Restored</source>
        <comment>the verb of &quot;Restored 3 files to the phone&quot;</comment>
        <translation>Restaurado</translation>
    </message>
    <message>
        <source>the phone from %1</source>
        <translation>el teléfono desde %1</translation>
    </message>
    <message>
        <source>: %1 already on the phone, %2 failed.</source>
        <translation>: %1 ya en el teléfono, %2 con error.</translation>
    </message>
    <message>
        <source>Backed up</source>
        <comment>the verb of &quot;Backed up 3 files to ~/phone&quot;</comment>
        <translation>Copia de seguridad</translation>
    </message>
    <message>
        <source>: %1 new, %2 updated, %3 unchanged, %4 gone, %5 failed.</source>
        <translation>: %1 nuevos, %2 actualizados, %3 sin cambios, %4 ya no en el teléfono, %5 con error.</translation>
    </message>
    <message>
        <source>Cancelled after the file under way.</source>
        <translation>Cancelado tras el archivo en curso.</translation>
    </message>
    <message>
        <source>The backup is incomplete; its manifest.json says what is missing.</source>
        <translation>La copia de seguridad está incompleta; su manifest.json indica lo que falta.</translation>
    </message>
    <message>
        <source>Restore Phone</source>
        <translation>Restaurar teléfono</translation>
    </message>
    <message>
        <source>Back Up Phone</source>
        <translation>Copia de seguridad del teléfono</translation>
    </message>
</context>
<context>
    <name>PhoneLink</name>
    <message>
        <source>Connection Failed</source>
        <translation>Error de conexión</translation>
    </message>
    <message>
        <source>Failed to open com port. Check com port setting</source>
        <translation>No se pudo abrir el puerto COM. Compruebe la configuración del puerto COM</translation>
    </message>
    <message>
        <source>Failed to get com port. Unknown reason</source>
        <translation>No se pudo leer el puerto COM. Motivo desconocido</translation>
    </message>
    <message>
        <source>Failed to set com port. Unknown reason</source>
        <translation>No se pudo configurar el puerto COM. Motivo desconocido</translation>
    </message>
    <message>
        <source>Failed to get IMEI number</source>
        <translation>No se pudo leer el número IMEI</translation>
    </message>
    <message>
        <source>Failed to initiate OBEX connection</source>
        <translation>No se pudo iniciar la conexión OBEX</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Files Downloaded</source>
        <translation>Archivos descargados</translation>
    </message>
    <message>
        <source>The files were downloaded into the folder
%1
If they did not arrive where you dropped them, you will find them there.</source>
        <translation>Los archivos se descargaron en la carpeta
%1
Si no llegaron adonde los soltó, los encontrará allí.</translation>
    </message>
    <message>
        <source>Confirm maximum Java Applications already installed</source>
        <translation>Confirmación: ya está instalado el máximo de aplicaciones Java</translation>
    </message>
    <message>
        <source>There are 64 Java Applications installed on this phone. This is the maximum.
Please delete an application or overwrite one to install another</source>
        <translation>Hay 64 aplicaciones Java instaladas en este teléfono. Es el máximo.
Elimine o sobrescriba una aplicación para instalar otra</translation>
    </message>
    <message>
        <source>Confirm Replace Java Application</source>
        <translation>Confirmar sustitución de la aplicación Java</translation>
    </message>
    <message>
        <source>Would you like to overwrite the existing java application %1 ?</source>
        <translation>¿Desea sobrescribir la aplicación Java existente %1?</translation>
    </message>
    <message>
        <source>Confirm only overwrite possible</source>
        <translation>Confirmación: solo se puede sobrescribir</translation>
    </message>
    <message>
        <source>To install a custom file you must overwrite an already existing file.
Please overwrite the file you wish to replace</source>
        <translation>Para instalar un archivo personalizado debe sobrescribir un archivo existente.
Suéltelo sobre el archivo que desea sustituir</translation>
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
        <translation>1 byte</translation>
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
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>, %1/s</source>
        <comment>the transfer&apos;s rate</comment>
        <translation>, %1/s</translation>
    </message>
    <message>
        <source>, %1 left</source>
        <comment>the time still needed</comment>
        <translation>, quedan %1</translation>
    </message>
    <message>
        <source>Stopping after %1</source>
        <comment>%1 is the file being transferred</comment>
        <translation>Deteniendo tras %1</translation>
    </message>
    <message>
        <source>Stopping after %1 (about %2 s)</source>
        <translation>Deteniendo tras %1 (unos %2 s)</translation>
    </message>
    <message>
        <source>File Exists</source>
        <translation>El archivo existe</translation>
    </message>
    <message>
        <source>%1 already exists.
Replace it, skip this file, or keep both?</source>
        <translation>%1 ya existe.
¿Sustituirlo, omitir este archivo o conservar ambos?</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Sustituir</translation>
    </message>
    <message>
        <source>&amp;Skip</source>
        <translation>&amp;Omitir</translation>
    </message>
    <message>
        <source>&amp;Keep both</source>
        <translation>&amp;Conservar ambos</translation>
    </message>
    <message>
        <source>The folder %1 cannot be written to.</source>
        <translation>No se puede escribir en la carpeta %1.</translation>
    </message>
    <message>
        <source>File %1 of %2</source>
        <translation>Archivo %1 de %2</translation>
    </message>
    <message>
        <source>These files could not be downloaded from the phone:
</source>
        <translation>Estos archivos no se pudieron descargar del teléfono:
</translation>
    </message>
    <message>
        <source>These files did not reach the phone completely:
</source>
        <translation>Estos archivos no llegaron completos al teléfono:
</translation>
    </message>
    <message>
        <source>the custom tones</source>
        <comment>where an upload went: &quot;Uploaded 1 file to the custom tones&quot;</comment>
        <translation>los tonos personalizados</translation>
    </message>
    <message>
        <source>Uploaded</source>
        <comment>the verb of &quot;Uploaded 1 file to Images&quot;</comment>
        <translation>Subido</translation>
    </message>
    <message>
        <source>Batch: %1</source>
        <comment>bytes of the batch done</comment>
        <translation>Lote: %1</translation>
    </message>
    <message>
        <source>Batch: %1 of %2</source>
        <comment>bytes of the batch done, of the batch&apos;s size</comment>
        <translation>Lote: %1 de %2</translation>
    </message>
    <message>
        <source>Batch: %1 of %2 so far</source>
        <comment>bytes of the batch done, of the sizes known yet</comment>
        <translation>Lote: %1 de %2 por ahora</translation>
    </message>
    <message>
        <source>, at least %1 left</source>
        <comment>the time still needed, as later sizes are not known yet</comment>
        <translation>, quedan al menos %1</translation>
    </message>
    <message>
        <source>%1 1 file to %2</source>
        <comment>%1 is the verb (Saved, Uploaded), %2 the folder</comment>
        <translation>%1: 1 archivo en %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 %n files to %2</source>
        <comment>%1 is the verb (Saved, Uploaded), %2 the folder</comment>
        <translation>
            <numerusform>%1: %n archivo en %2</numerusform>
            <numerusform>%1: %n archivos en %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <comment>files of the transfer that did not arrive</comment>
        <translation>
            <numerusform>, %n con error</numerusform>
            <numerusform>, %n con error</numerusform>
        </translation>
    </message>
    <message>
        <source>Wrong Sound Type</source>
        <translation>Tipo de sonido incorrecto</translation>
    </message>
    <message>
        <source>%1 cannot be read.</source>
        <translation>No se puede leer %1.</translation>
    </message>
    <message>
        <source>%1 holds no MIDI, WAV, AMR or MP3 sound; %2 is a %3 tone. Choose a %3 file.</source>
        <translation>%1 no contiene ningún sonido MIDI, WAV, AMR ni MP3; %2 es un tono %3. Elija un archivo %3.</translation>
    </message>
    <message>
        <source>%1 holds %2 sound; %3 is a %4 tone. Choose a %4 file.</source>
        <translation>%1 contiene un sonido %2; %3 es un tono %4. Elija un archivo %4.</translation>
    </message>
    <message>
        <source>Not a Java Application</source>
        <translation>No es una aplicación Java</translation>
    </message>
    <message>
        <source>%1 is not a JAR archive, so it cannot be installed.
Nothing was sent to the phone.</source>
        <translation>%1 no es un archivo JAR, así que no se puede instalar.
No se envió nada al teléfono.</translation>
    </message>
    <message>
        <source>Java Application Already Installed</source>
        <translation>Aplicación Java ya instalada</translation>
    </message>
    <message>
        <source>%1 %2 is already installed in slot %3.
Install it again?</source>
        <translation>%1 %2 ya está instalada en la posición %3.
¿Instalarla de nuevo?</translation>
    </message>
    <message>
        <source>It is not known which slot of the phone holds %1, so nothing of it was downloaded.
Show the Java applications again and retry.</source>
        <translation>No se sabe qué posición del teléfono contiene %1, así que no se descargó nada de ella.
Vuelva a mostrar las aplicaciones Java e inténtelo de nuevo.</translation>
    </message>
</context>
<context>
    <name>TransferDialog</name>
    <message>
        <source>File Transfer Progress</source>
        <translation>Transferencia de archivos</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nombre del archivo</translation>
    </message>
    <message>
        <source>File progress</source>
        <translation>Progreso del archivo</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Batch progress</source>
        <translation>Progreso total</translation>
    </message>
    <message>
        <source>Transfer details</source>
        <translation>Detalles de la transferencia</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Batch details</source>
        <translation>Detalles del lote</translation>
    </message>
</context>
</TS>
