<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>CCategoryListCtrl</name>
    <message>
        <source>Audios</source>
        <translation>Аудио</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Изображения</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Java</source>
        <translation>Java</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Свои</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Категории</translation>
    </message>
</context>
<context>
    <name>CFileListCtrl</name>
    <message>
        <source>Delete Confirmation</source>
        <translation>Подтверждение удаления</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected items?</source>
        <translation>Удалить выбранные элементы?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected items?
It is recommended that Java Applications be deleted using your phone rather than Zorvak.
Zorvak should only be used to delete applications if you phone can not.</source>
        <translation>Удалить выбранные элементы?
Java-приложения рекомендуется удалять с помощью самого телефона, а не Zorvak.
Используйте Zorvak для удаления приложений, только если телефон этого не может.</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <comment>after the first names of the files to delete</comment>
        <translation>
            <numerusform>и ещё %n</numerusform>
            <numerusform>и ещё %n</numerusform>
            <numerusform>и ещё %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Файлы</translation>
    </message>
    <message>
        <source>Error Registering Drop Target</source>
        <translation>Не удалось зарегистрировать цель перетаскивания</translation>
    </message>
    <message>
        <source>Zorvak, phone file manager</source>
        <translation>Zorvak, файловый менеджер телефона</translation>
    </message>
    <message>
        <source>MIDI sound</source>
        <translation>звук MIDI</translation>
    </message>
    <message>
        <source>MP3 sound</source>
        <translation>звук MP3</translation>
    </message>
    <message>
        <source>WAV sound</source>
        <translation>звук WAV</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>звук</translation>
    </message>
    <message>
        <source>picture</source>
        <translation>изображение</translation>
    </message>
    <message>
        <source>video</source>
        <translation>видео</translation>
    </message>
    <message>
        <source>Java application</source>
        <translation>Java-приложение</translation>
    </message>
    <message>
        <source>slot %1</source>
        <translation>слот %1</translation>
    </message>
    <message>
        <source>Java application, %1</source>
        <translation>Java-приложение, %1</translation>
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
        <translation>Ошибка инициализации перетаскивания</translation>
    </message>
</context>
<context>
    <name>CMainDlg</name>
    <message>
        <source>Zorvak - BETA release 2</source>
        <translation>Zorvak - бета-версия 2</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>&amp;Подключить</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Подключить</translation>
    </message>
    <message>
        <source>&amp;Disconnect</source>
        <translation>&amp;Отключить</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Отключить</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>По&amp;рт:</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Файлы</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Категории</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>Отключение...</translation>
    </message>
    <message>
        <source>You may not open %1: %2.</source>
        <translation>Нет прав на открытие %1: %2.</translation>
    </message>
    <message>
        <source>The phone did not answer on %1. Check that it is switched on and that the cable is plugged in.</source>
        <translation>Телефон не ответил на %1. Проверьте, что он включён и кабель подключён.</translation>
    </message>
    <message>
        <source>&amp;About Zorvak</source>
        <translation>О про&amp;грамме Zorvak</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Не подключено</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <extracomment>%1 is the port, such as /dev/ttyACM0</extracomment>
        <translation>Подключено к %1</translation>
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
            <numerusform> | %n элемент, выбрано: %1</numerusform>
            <numerusform> | %n элемента, выбрано: %1</numerusform>
            <numerusform> | %n элементов, выбрано: %1</numerusform>
        </translation>
    </message>
    <message>
        <source> | reading names %1 of %2</source>
        <extracomment>In the status bar while the Java applications&apos; names are read one by one</extracomment>
        <translation> | чтение имён: %1 из %2</translation>
    </message>
    <message>
        <source> | reading thumbnails %1 of %2</source>
        <extracomment>In the status bar while the pictures&apos; thumbnails are read one by one</extracomment>
        <translation> | чтение миниатюр: %1 из %2</translation>
    </message>
    <message>
        <source>About Zorvak</source>
        <translation>О программе Zorvak</translation>
    </message>
    <message>
        <source>A file manager for mobile phones on a serial cable: pictures, sounds, videos, Java applications and custom tones.</source>
        <translation>Файловый менеджер для мобильных телефонов на последовательном кабеле: изображения, звуки, видео, Java-приложения и свои мелодии.</translation>
    </message>
    <message>
        <source>Plugged in: %1, selected</source>
        <extracomment>%1 is the port of a phone just plugged in, now chosen in the port box</extracomment>
        <translation>Подключено устройство %1, выбрано</translation>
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
        <translation>Нет прав на открытие %1. Такие порты принадлежат группе «%2»; вступите в неё командой

    sudo usermod -aG %2 $USER

затем выйдите из системы и войдите снова.</translation>
    </message>
    <message>
        <source>Connection Lost</source>
        <translation>Соединение потеряно</translation>
    </message>
    <message>
        <source>The phone stopped answering. Check the cable and the phone, then connect again.</source>
        <translation>Телефон перестал отвечать. Проверьте кабель и телефон, затем подключитесь снова.</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Найти</translation>
    </message>
    <message>
        <source>Find phone</source>
        <translation>Найти телефон</translation>
    </message>
    <message>
        <source>Try the USB ports and paired Bluetooth phones until one answers as a phone, then connect to it</source>
        <translation>Перебрать порты USB и сопряжённые телефоны Bluetooth, пока один из них не ответит как телефон, и подключиться к нему</translation>
    </message>
    <message numerus="yes">
        <source> | %n of the names could not be read</source>
        <extracomment>In the status bar when some Java applications&apos; names did not arrive</extracomment>
        <translation>
            <numerusform> | не удалось прочитать %n имя</numerusform>
            <numerusform> | не удалось прочитать %n имени</numerusform>
            <numerusform> | не удалось прочитать %n имён</numerusform>
        </translation>
    </message>
    <message>
        <source> | the list is incomplete: the phone sent more names than a folder holds</source>
        <extracomment>In the status bar when the phone&apos;s listing of the folder was cut short</extracomment>
        <translation> | список неполон: телефон прислал больше имён, чем вмещает папка</translation>
    </message>
    <message>
        <source>The phone did not answer on %1. Check that it is switched on, within range and paired with this computer.</source>
        <translation>Телефон не ответил на %1. Проверьте, что он включён, находится в зоне действия и сопряжён с этим компьютером.</translation>
    </message>
    <message>
        <source>Looking for the phone...</source>
        <translation>Поиск телефона...</translation>
    </message>
    <message>
        <source>No phone found: no serial device or paired Bluetooth phone to try</source>
        <translation>Телефон не найден: нет ни последовательных устройств, ни сопряжённых телефонов Bluetooth</translation>
    </message>
    <message>
        <source>. Tried %1</source>
        <extracomment>%1 is the list of ports tried, each with what became of it, in English</extracomment>
        <translation>. Проверены: %1</translation>
    </message>
    <message>
        <source>No phone found</source>
        <translation>Телефон не найден</translation>
    </message>
    <message>
        <source>Phone found on %1</source>
        <comment>%1 is the port</comment>
        <translation>Телефон найден на %1</translation>
    </message>
    <message>
        <source>The phone answers again on %1: press Connect to carry on</source>
        <extracomment>%1 is the port where the phone that had stopped answering answers again</extracomment>
        <translation>Телефон снова отвечает на %1: нажмите «Подключить», чтобы продолжить</translation>
    </message>
</context>
<context>
    <name>FileActions</name>
    <message>
        <source>Save to Folder</source>
        <translation>Сохранить в папку</translation>
    </message>
    <message>
        <source>Upload Files</source>
        <translation>Загрузить файлы</translation>
    </message>
    <message>
        <source>&amp;Save to...</source>
        <translation>&amp;Сохранить в...</translation>
    </message>
    <message>
        <source>&amp;Upload...</source>
        <translation>&amp;Загрузить...</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Открыть</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Удалить</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>О&amp;бновить</translation>
    </message>
    <message>
        <source>Select &amp;all</source>
        <translation>Выделить &amp;всё</translation>
    </message>
    <message>
        <source>&amp;Files</source>
        <translation>&amp;Файлы</translation>
    </message>
    <message>
        <source>Files menu</source>
        <translation>Меню «Файлы»</translation>
    </message>
    <message>
        <source>Save Failed</source>
        <translation>Не удалось сохранить</translation>
    </message>
    <message>
        <source>Upload Failed</source>
        <translation>Не удалось загрузить</translation>
    </message>
    <message>
        <source>%1 is not a file that can be read; nothing was uploaded.</source>
        <translation>%1 не является читаемым файлом; ничего не загружено.</translation>
    </message>
    <message>
        <source>Open Failed</source>
        <translation>Не удалось открыть</translation>
    </message>
    <message>
        <source>No private folder could be made for the file.</source>
        <translation>Не удалось создать личную папку для файла.</translation>
    </message>
    <message>
        <source>No application on this computer opens %1.</source>
        <translation>На этом компьютере нет программы, открывающей %1.</translation>
    </message>
    <message>
        <source>Saved</source>
        <comment>the verb of &quot;Saved 3 files to ~/Pictures&quot;</comment>
        <translation>Сохранено</translation>
    </message>
    <message>
        <source>Back Up Phone to Folder</source>
        <translation>Резервная копия телефона в папку</translation>
    </message>
    <message>
        <source>Restore Phone from Folder</source>
        <translation>Восстановление телефона из папки</translation>
    </message>
    <message>
        <source>Back &amp;up Phone...</source>
        <translation>&amp;Резервная копия телефона...</translation>
    </message>
    <message>
        <source>&amp;Restore...</source>
        <translation>Восс&amp;тановить...</translation>
    </message>
    <message>
        <source>Replace a Tone</source>
        <translation>Замена мелодии</translation>
    </message>
    <message>
        <source>Select the tone to replace first.</source>
        <translation>Сначала выберите мелодию, которую нужно заменить.</translation>
    </message>
    <message>
        <source>Select only the tone to replace.</source>
        <translation>Выберите только мелодию, которую нужно заменить.</translation>
    </message>
    <message>
        <source>Choose one file to replace %1 with.</source>
        <translation>Выберите один файл, которым заменить %1.</translation>
    </message>
    <message>
        <source>Wrong Sound Type</source>
        <translation>Неверный тип звука</translation>
    </message>
    <message>
        <source>Replace %1 with %2?</source>
        <translation>Заменить %1 на %2?</translation>
    </message>
    <message>
        <source>%1 is already on the phone.
Replace it, skip this file, or keep both?</source>
        <translation>%1 уже есть на телефоне.
Заменить его, пропустить этот файл или сохранить оба?</translation>
    </message>
    <message>
        <source>Do the same for the other files already there</source>
        <translation>Сделать то же для остальных уже имеющихся файлов</translation>
    </message>
    <message>
        <source>Restored</source>
        <comment>the verb of &quot;Restored 3 files to the phone&quot;</comment>
        <translation>Восстановлено</translation>
    </message>
    <message>
        <source>the phone from %1</source>
        <translation>телефон из %1</translation>
    </message>
    <message>
        <source>: %1 already on the phone, %2 failed.</source>
        <translation>: уже на телефоне: %1, с ошибкой: %2.</translation>
    </message>
    <message>
        <source>Backed up</source>
        <comment>the verb of &quot;Backed up 3 files to ~/phone&quot;</comment>
        <translation>Скопировано</translation>
    </message>
    <message>
        <source>: %1 new, %2 updated, %3 unchanged, %4 gone, %5 failed.</source>
        <translation>: новых: %1, обновлено: %2, без изменений: %3, нет на телефоне: %4, с ошибкой: %5.</translation>
    </message>
    <message>
        <source>Cancelled after the file under way.</source>
        <translation>Отменено после текущего файла.</translation>
    </message>
    <message>
        <source>The backup is incomplete; its manifest.json says what is missing.</source>
        <translation>Резервная копия неполна; чего в ней не хватает, указано в её manifest.json.</translation>
    </message>
    <message>
        <source>Restore Phone</source>
        <translation>Восстановление телефона</translation>
    </message>
    <message>
        <source>Back Up Phone</source>
        <translation>Резервная копия телефона</translation>
    </message>
</context>
<context>
    <name>PhoneLink</name>
    <message>
        <source>Connection Failed</source>
        <translation>Ошибка подключения</translation>
    </message>
    <message>
        <source>Failed to open com port. Check com port setting</source>
        <translation>Не удалось открыть COM-порт. Проверьте настройку COM-порта</translation>
    </message>
    <message>
        <source>Failed to get com port. Unknown reason</source>
        <translation>Не удалось прочитать настройки COM-порта. Причина неизвестна</translation>
    </message>
    <message>
        <source>Failed to set com port. Unknown reason</source>
        <translation>Не удалось настроить COM-порт. Причина неизвестна</translation>
    </message>
    <message>
        <source>Failed to get IMEI number</source>
        <translation>Не удалось получить номер IMEI</translation>
    </message>
    <message>
        <source>Failed to initiate OBEX connection</source>
        <translation>Не удалось установить соединение OBEX</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Files Downloaded</source>
        <translation>Файлы скачаны</translation>
    </message>
    <message>
        <source>The files were downloaded into the folder
%1
If they did not arrive where you dropped them, you will find them there.</source>
        <translation>Файлы скачаны в папку
%1
Если они не появились там, куда вы их перетащили, они находятся здесь.</translation>
    </message>
    <message>
        <source>Confirm maximum Java Applications already installed</source>
        <translation>Подтверждение: установлено максимальное число Java-приложений</translation>
    </message>
    <message>
        <source>There are 64 Java Applications installed on this phone. This is the maximum.
Please delete an application or overwrite one to install another</source>
        <translation>На телефоне установлено 64 Java-приложения. Это максимум.
Удалите или перезапишите приложение, чтобы установить другое</translation>
    </message>
    <message>
        <source>Confirm Replace Java Application</source>
        <translation>Подтверждение замены Java-приложения</translation>
    </message>
    <message>
        <source>Would you like to overwrite the existing java application %1 ?</source>
        <translation>Перезаписать существующее Java-приложение %1?</translation>
    </message>
    <message>
        <source>Confirm only overwrite possible</source>
        <translation>Подтверждение: возможна только перезапись</translation>
    </message>
    <message>
        <source>To install a custom file you must overwrite an already existing file.
Please overwrite the file you wish to replace</source>
        <translation>Чтобы установить свой файл, нужно перезаписать уже существующий.
Перетащите его на файл, который хотите заменить</translation>
    </message>
    <message>
        <source>%1 s</source>
        <comment>seconds</comment>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>%1 min</source>
        <comment>minutes</comment>
        <translation>%1 мин</translation>
    </message>
    <message>
        <source>%1 B</source>
        <comment>bytes, in a rate</comment>
        <translation>%1 Б</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 байт</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 КБ</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 МБ</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <comment>bytes done of the file&apos;s size</comment>
        <translation>%1 из %2</translation>
    </message>
    <message>
        <source>, %1/s</source>
        <comment>the transfer&apos;s rate</comment>
        <translation>, %1/с</translation>
    </message>
    <message>
        <source>, %1 left</source>
        <comment>the time still needed</comment>
        <translation>, осталось %1</translation>
    </message>
    <message>
        <source>Stopping after %1</source>
        <comment>%1 is the file being transferred</comment>
        <translation>Остановка после %1</translation>
    </message>
    <message>
        <source>Stopping after %1 (about %2 s)</source>
        <translation>Остановка после %1 (около %2 с)</translation>
    </message>
    <message>
        <source>File Exists</source>
        <translation>Файл существует</translation>
    </message>
    <message>
        <source>%1 already exists.
Replace it, skip this file, or keep both?</source>
        <translation>%1 уже существует.
Заменить его, пропустить этот файл или сохранить оба?</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Заменить</translation>
    </message>
    <message>
        <source>&amp;Skip</source>
        <translation>&amp;Пропустить</translation>
    </message>
    <message>
        <source>&amp;Keep both</source>
        <translation>&amp;Сохранить оба</translation>
    </message>
    <message>
        <source>The folder %1 cannot be written to.</source>
        <translation>Запись в папку %1 невозможна.</translation>
    </message>
    <message>
        <source>File %1 of %2</source>
        <translation>Файл %1 из %2</translation>
    </message>
    <message>
        <source>These files could not be downloaded from the phone:
</source>
        <translation>Эти файлы не удалось скачать с телефона:
</translation>
    </message>
    <message>
        <source>These files did not reach the phone completely:
</source>
        <translation>Эти файлы не были полностью переданы на телефон:
</translation>
    </message>
    <message>
        <source>the custom tones</source>
        <comment>where an upload went: &quot;Uploaded 1 file to the custom tones&quot;</comment>
        <translation>свои мелодии</translation>
    </message>
    <message>
        <source>Uploaded</source>
        <comment>the verb of &quot;Uploaded 1 file to Images&quot;</comment>
        <translation>Загружено</translation>
    </message>
    <message>
        <source>Batch: %1</source>
        <comment>bytes of the batch done</comment>
        <translation>Всего: %1</translation>
    </message>
    <message>
        <source>Batch: %1 of %2</source>
        <comment>bytes of the batch done, of the batch&apos;s size</comment>
        <translation>Всего: %1 из %2</translation>
    </message>
    <message>
        <source>Batch: %1 of %2 so far</source>
        <comment>bytes of the batch done, of the sizes known yet</comment>
        <translation>Всего: %1 из известных пока %2</translation>
    </message>
    <message>
        <source>, at least %1 left</source>
        <comment>the time still needed, as later sizes are not known yet</comment>
        <translation>, осталось не менее %1</translation>
    </message>
    <message>
        <source>%1 1 file to %2</source>
        <comment>%1 is the verb (Saved, Uploaded), %2 the folder</comment>
        <translation>%1: 1 файл в %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 %n files to %2</source>
        <comment>%1 is the verb (Saved, Uploaded), %2 the folder</comment>
        <translation>
            <numerusform>%1: %n файл в %2</numerusform>
            <numerusform>%1: %n файла в %2</numerusform>
            <numerusform>%1: %n файлов в %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <comment>files of the transfer that did not arrive</comment>
        <translation>
            <numerusform>, с ошибкой: %n</numerusform>
            <numerusform>, с ошибкой: %n</numerusform>
            <numerusform>, с ошибкой: %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Wrong Sound Type</source>
        <translation>Неверный тип звука</translation>
    </message>
    <message>
        <source>%1 cannot be read.</source>
        <translation>Не удаётся прочитать %1.</translation>
    </message>
    <message>
        <source>%1 holds no MIDI, WAV, AMR or MP3 sound; %2 is a %3 tone. Choose a %3 file.</source>
        <translation>%1 не содержит звука MIDI, WAV, AMR или MP3; %2 — мелодия %3. Выберите файл %3.</translation>
    </message>
    <message>
        <source>%1 holds %2 sound; %3 is a %4 tone. Choose a %4 file.</source>
        <translation>%1 содержит звук %2; %3 — мелодия %4. Выберите файл %4.</translation>
    </message>
    <message>
        <source>Not a Java Application</source>
        <translation>Не Java-приложение</translation>
    </message>
    <message>
        <source>%1 is not a JAR archive, so it cannot be installed.
Nothing was sent to the phone.</source>
        <translation>%1 не является архивом JAR, поэтому его нельзя установить.
На телефон ничего не отправлено.</translation>
    </message>
    <message>
        <source>Java Application Already Installed</source>
        <translation>Java-приложение уже установлено</translation>
    </message>
    <message>
        <source>%1 %2 is already installed in slot %3.
Install it again?</source>
        <translation>%1 %2 уже установлено в слоте %3.
Установить его снова?</translation>
    </message>
    <message>
        <source>It is not known which slot of the phone holds %1, so nothing of it was downloaded.
Show the Java applications again and retry.</source>
        <translation>Неизвестно, в каком слоте телефона находится %1, поэтому ничего из этого не скачано.
Снова откройте список Java-приложений и повторите попытку.</translation>
    </message>
</context>
<context>
    <name>TransferDialog</name>
    <message>
        <source>File Transfer Progress</source>
        <translation>Передача файлов</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Имя файла</translation>
    </message>
    <message>
        <source>File progress</source>
        <translation>Ход передачи файла</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Batch progress</source>
        <translation>Общий ход передачи</translation>
    </message>
    <message>
        <source>Transfer details</source>
        <translation>Подробности передачи</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Batch details</source>
        <translation>Подробности пакета</translation>
    </message>
</context>
</TS>
