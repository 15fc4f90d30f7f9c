<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>CCategoryListCtrl</name>
    <message>
        <source>Audios</source>
        <translation>Áudio</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Imagens</translation>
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
        <translation>Categorias</translation>
    </message>
</context>
<context>
    <name>CFileListCtrl</name>
    <message>
        <source>Delete Confirmation</source>
        <translation>Confirmar exclusão</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected items?</source>
        <translation>Tem certeza de que deseja excluir os itens selecionados?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected items?
It is recommended that Java Applications be deleted using your phone rather than Zorvak.
Zorvak should only be used to delete applications if you phone can not.</source>
        <translation>Tem certeza de que deseja excluir os itens selecionados?
É recomendável excluir aplicativos Java pelo próprio celular, e não pelo Zorvak.
Use o Zorvak para excluir aplicativos somente se o celular não conseguir.</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <comment>after the first names of the files to delete</comment>
        <translation>
            <numerusform>e mais %n</numerusform>
            <numerusform>e mais %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Arquivos</translation>
    </message>
    <message>
        <source>Error Registering Drop Target</source>
        <translation>Erro ao registrar o destino de soltura</translation>
    </message>
    <message>
        <source>Zorvak, phone file manager</source>
        <translation>Zorvak, gerenciador de arquivos do celular</translation>
    </message>
    <message>
        <source>MIDI sound</source>
        <translation>som MIDI</translation>
    </message>
    <message>
        <source>MP3 sound</source>
        <translation>som MP3</translation>
    </message>
    <message>
        <source>WAV sound</source>
        <translation>som WAV</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>som</translation>
    </message>
    <message>
        <source>picture</source>
        <translation>imagem</translation>
    </message>
    <message>
        <source>video</source>
        <translation>vídeo</translation>
    </message>
    <message>
        <source>Java application</source>
        <translation>aplicativo Java</translation>
    </message>
    <message>
        <source>slot %1</source>
        <translation>posição %1</translation>
    </message>
    <message>
        <source>Java application, %1</source>
        <translation>aplicativo Java, %1</translation>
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
        <translation>Erro ao iniciar o arrastar e soltar</translation>
    </message>
</context>
<context>
    <name>CMainDlg</name>
    <message>
        <source>Zorvak - BETA release 2</source>
        <translation>Zorvak - versão BETA 2</translation>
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
        <translation>&amp;Porta:</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Porta</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Arquivos</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Categorias</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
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
        <translation>Você não tem permissão para abrir %1: %2.</translation>
    </message>
    <message>
        <source>The phone did not answer on %1. Check that it is switched on and that the cable is plugged in.</source>
        <translation>O celular não respondeu em %1. Verifique se ele está ligado e se o cabo está conectado.</translation>
    </message>
    <message>
        <source>&amp;About Zorvak</source>
        <translation>So&amp;bre o Zorvak</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Não conectado</translation>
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
            <numerusform> | %n item, %1 selecionado(s)</numerusform>
            <numerusform> | %n itens, %1 selecionado(s)</numerusform>
        </translation>
    </message>
    <message>
        <source> | reading names %1 of %2</source>
        <extracomment>In the status bar while the Java applications&apos; names are read one by one</extracomment>
        <translation> | lendo nomes %1 de %2</translation>
    </message>
    <message>
        <source> | reading thumbnails %1 of %2</source>
        <extracomment>In the status bar while the pictures&apos; thumbnails are read one by one</extracomment>
        <translation> | lendo miniaturas %1 de %2</translation>
    </message>
    <message>
        <source>About Zorvak</source>
        <translation>Sobre o Zorvak</translation>
    </message>
    <message>
        <source>A file manager for mobile phones on a serial cable: pictures, sounds, videos, Java applications and custom tones.</source>
        <translation>Um gerenciador de arquivos para celulares com cabo serial: imagens, sons, vídeos, aplicativos Java e toques personalizados.</translation>
    </message>
    <message>
        <source>Plugged in: %1, selected</source>
        <extracomment>%1 is the port of a phone just plugged in, now chosen in the port box</extracomment>
        <translation>Conectado: %1, selecionado</translation>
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
        <translation>Você não tem permissão para abrir %1. Portas assim pertencem ao grupo &quot;%2&quot;; entre nele com

    sudo usermod -aG %2 $USER

e depois saia da sessão e entre de novo.</translation>
    </message>
    <message>
        <source>Connection Lost</source>
        <translation>Conexão perdida</translation>
    </message>
    <message>
        <source>The phone stopped answering. Check the cable and the phone, then connect again.</source>
        <translation>O celular parou de responder. Verifique o cabo e o celular e conecte novamente.</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Procurar</translation>
    </message>
    <message>
        <source>Find phone</source>
        <translation>Procurar telefone</translation>
    </message>
    <message>
        <source>Try the USB ports and paired Bluetooth phones until one answers as a phone, then connect to it</source>
        <translation>Testar as portas USB e os telefones Bluetooth pareados até que um responda como telefone e então conectar-se a ele</translation>
    </message>
    <message numerus="yes">
        <source> | %n of the names could not be read</source>
        <extracomment>In the status bar when some Java applications&apos; names did not arrive</extracomment>
        <translation>
            <numerusform> | %n nome não pôde ser lido</numerusform>
            <numerusform> | %n nomes não puderam ser lidos</numerusform>
        </translation>
    </message>
    <message>
        <source> | the list is incomplete: the phone sent more names than a folder holds</source>
        <extracomment>In the status bar when the phone&apos;s listing of the folder was cut short</extracomment>
        <translation> | a lista está incompleta: o telefone enviou mais nomes do que uma pasta comporta</translation>
    </message>
    <message>
        <source>The phone did not answer on %1. Check that it is switched on, within range and paired with this computer.</source>
        <translation>O celular não respondeu em %1. Verifique se ele está ligado, ao alcance e pareado com este computador.</translation>
    </message>
    <message>
        <source>Looking for the phone...</source>
        <translation>Procurando o celular...</translation>
    </message>
    <message>
        <source>No phone found: no serial device or paired Bluetooth phone to try</source>
        <translation>Nenhum celular encontrado: não há dispositivo serial nem celular Bluetooth pareado para testar</translation>
    </message>
    <message>
        <source>. Tried %1</source>
        <extracomment>%1 is the list of ports tried, each with what became of it, in English</extracomment>
        <translation>. Testados: %1</translation>
    </message>
    <message>
        <source>No phone found</source>
        <translation>Nenhum celular encontrado</translation>
    </message>
    <message>
        <source>Phone found on %1</source>
        <comment>%1 is the port</comment>
        <translation>Celular encontrado em %1</translation>
    </message>
    <message>
        <source>The phone answers again on %1: press Connect to carry on</source>
        <extracomment>%1 is the port where the phone that had stopped answering answers again</extracomment>
        <translation>O telefone responde novamente em %1: pressione Conectar para continuar</translation>
    </message>
</context>
<context>
    <name>FileActions</name>
    <message>
        <source>Save to Folder</source>
        <translation>Salvar na pasta</translation>
    </message>
    <message>
        <source>Upload Files</source>
        <translation>Enviar arquivos</translation>
    </message>
    <message>
        <source>&amp;Save to...</source>
        <translation>&amp;Salvar em...</translation>
    </message>
    <message>
        <source>&amp;Upload...</source>
        <translation>&amp;Enviar...</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Abrir</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>E&amp;xcluir</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>Atuali&amp;zar</translation>
    </message>
    <message>
        <source>Select &amp;all</source>
        <translation>Selecionar &amp;tudo</translation>
    </message>
    <message>
        <source>&amp;Files</source>
        <translation>A&amp;rquivos</translation>
    </message>
    <message>
        <source>Files menu</source>
        <translation>Menu Arquivos</translation>
    </message>
    <message>
        <source>Save Failed</source>
        <translation>Falha ao salvar</translation>
    </message>
    <message>
        <source>Upload Failed</source>
        <translation>Falha no envio</translation>
    </message>
    <message>
        <source>%1 is not a file that can be read; nothing was uploaded.</source>
        <translation>%1 não é um arquivo que possa ser lido; nada foi enviado.</translation>
    </message>
    <message>
        <source>Open Failed</source>
        <translation>Falha ao abrir</translation>
    </message>
    <message>
        <source>No private folder could be made for the file.</source>
        <translation>Não foi possível criar uma pasta privada para o arquivo.</translation>
    </message>
    <message>
        <source>No application on this computer opens %1.</source>
        <translation>Nenhum aplicativo deste computador abre %1.</translation>
    </message>
    <message>
        <source>Saved</source>
        <comment>the verb of &quot;Saved 3 files to ~/Pictures&quot;</comment>
        <translation>Salvo</translation>
    </message>
    <message>
        <source>Back Up Phone to Folder</source>
        <translation>Fazer backup do celular em uma pasta</translation>
    </message>
    <message>
        <source>Restore Phone from Folder</source>
        <translation>Restaurar o celular de uma pasta</translation>
    </message>
    <message>
        <source>Back &amp;up Phone...</source>
        <translation>Fazer &amp;backup do celular...</translation>
    </message>
    <message>
        <source>&amp;Restore...</source>
        <translation>&amp;Restaurar...</translation>
    </message>
    <message>
        <source>Replace a Tone</source>
        <translation>Substituir um toque</translation>
    </message>
    <message>
        <source>Select the tone to replace first.</source>
        <translation>Selecione primeiro o toque a substituir.</translation>
    </message>
    <message>
        <source>Select only the tone to replace.</source>
        <translation>Selecione somente o toque a substituir.</translation>
    </message>
    <message>
        <source>Choose one file to replace %1 with.</source>
        <translation>Escolha um único arquivo para substituir %1.</translation>
    </message>
    <message>
        <source>Wrong Sound Type</source>
        <translation>Tipo de som incorreto</translation>
    </message>
    <message>
        <source>Replace %1 with %2?</source>
        <translation>Substituir %1 por %2?</translation>
    </message>
    <message>
        <source>%1 is already on the phone.
Replace it, skip this file, or keep both?</source>
        <translation>%1 já está no celular.
Substituí-lo, pular este arquivo ou manter os dois?</translation>
    </message>
    <message>
        <source>Do the same for the other files already there</source>
        <translation>Fazer o mesmo para os outros arquivos que já estão lá</translation>
    </message>
    <message>
        <source>Restored</source>
        <comment>the verb of &quot;Restored 3 files to the phone&quot;</comment>
        <translation>Restaurado</translation>
    </message>
    <message>
        <source>the phone from %1</source>
        <translation>seu celular a partir de %1</translation>
    </message>
    <message>
        <source>: %1 already on the phone, %2 failed.</source>
        <translation>: %1 já no celular, %2 com falha.</translation>
    </message>
    <message>
        <source>Backed up</source>
        <comment>the verb of &quot;Backed up 3 files to ~/phone&quot;</comment>
        <translation>Backup feito</translation>
    </message>
    <message>
        <source>: %1 new, %2 updated, %3 unchanged, %4 gone, %5 failed.</source>
        <translation>: %1 novos, %2 atualizados, %3 inalterados, %4 não estão mais no celular, %5 com falha.</translation>
    </message>
    <message>
        <source>Cancelled after the file under way.</source>
        <translation>Cancelado após o arquivo em andamento.</translation>
    </message>
    <message>
        <source>The backup is incomplete; its manifest.json says what is missing.</source>
        <translation>O backup está incompleto; o manifest.json dele diz o que falta.</translation>
    </message>
    <message>
        <source>Restore Phone</source>
        <translation>Restaurar celular</translation>
    </message>
    <message>
        <source>Back Up Phone</source>
        <translation>Backup do celular</translation>
    </message>
</context>
<context>
    <name>PhoneLink</name>
    <message>
        <source>Connection Failed</source>
        <translation>Falha na conexão</translation>
    </message>
    <message>
        <source>Failed to open com port. Check com port setting</source>
        <translation>Não foi possível abrir a porta COM. Verifique a configuração da porta COM</translation>
    </message>
    <message>
        <source>Failed to get com port. Unknown reason</source>
        <translation>Não foi possível ler a porta COM. Motivo desconhecido</translation>
    </message>
    <message>
        <source>Failed to set com port. Unknown reason</source>
        <translation>Não foi possível configurar a porta COM. Motivo desconhecido</translation>
    </message>
    <message>
        <source>Failed to get IMEI number</source>
        <translation>Não foi possível ler o número IMEI</translation>
    </message>
    <message>
        <source>Failed to initiate OBEX connection</source>
        <translation>Não foi possível iniciar a conexão OBEX</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Files Downloaded</source>
        <translation>Arquivos baixados</translation>
    </message>
    <message>
        <source>The files were downloaded into the folder
%1
If they did not arrive where you dropped them, you will find them there.</source>
        <translation>Os arquivos foram baixados na pasta
%1
Se não chegaram aonde você os soltou, você os encontrará lá.</translation>
    </message>
    <message>
        <source>Confirm maximum Java Applications already installed</source>
        <translation>Confirmação: o máximo de aplicativos Java já está instalado</translation>
    </message>
    <message>
        <source>There are 64 Java Applications installed on this phone. This is the maximum.
Please delete an application or overwrite one to install another</source>
        <translation>Há 64 aplicativos Java instalados neste celular. Esse é o máximo.
Exclua ou substitua um aplicativo para instalar outro</translation>
    </message>
    <message>
        <source>Confirm Replace Java Application</source>
        <translation>Confirmar substituição do aplicativo Java</translation>
    </message>
    <message>
        <source>Would you like to overwrite the existing java application %1 ?</source>
        <translation>Deseja substituir o aplicativo Java existente %1?</translation>
    </message>
    <message>
        <source>Confirm only overwrite possible</source>
        <translation>Confirmação: só é possível substituir</translation>
    </message>
    <message>
        <source>To install a custom file you must overwrite an already existing file.
Please overwrite the file you wish to replace</source>
        <translation>Para instalar um arquivo personalizado, você precisa substituir um arquivo existente.
Solte-o sobre o arquivo que deseja substituir</translation>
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
        <translation>, faltam %1</translation>
    </message>
    <message>
        <source>Stopping after %1</source>
        <comment>%1 is the file being transferred</comment>
        <translation>Parando após %1</translation>
    </message>
    <message>
        <source>Stopping after %1 (about %2 s)</source>
        <translation>Parando após %1 (cerca de %2 s)</translation>
    </message>
    <message>
        <source>File Exists</source>
        <translation>O arquivo existe</translation>
    </message>
    <message>
        <source>%1 already exists.
Replace it, skip this file, or keep both?</source>
        <translation>%1 já existe.
Substituí-lo, pular este arquivo ou manter os dois?</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Substituir</translation>
    </message>
    <message>
        <source>&amp;Skip</source>
        <translation>&amp;Pular</translation>
    </message>
    <message>
        <source>&amp;Keep both</source>
        <translation>&amp;Manter os dois</translation>
    </message>
    <message>
        <source>The folder %1 cannot be written to.</source>
        <translation>Não é possível gravar na pasta %1.</translation>
    </message>
    <message>
        <source>File %1 of %2</source>
        <translation>Arquivo %1 de %2</translation>
    </message>
    <message>
        <source>These files could not be downloaded from the phone:
</source>
        <translation>Estes arquivos não puderam ser baixados do celular:
</translation>
    </message>
    <message>
        <source>These files did not reach the phone completely:
</source>
        <translation>Estes arquivos não chegaram completos ao celular:
</translation>
    </message>
    <message>
        <source>the custom tones</source>
        <comment>where an upload went: &quot;Uploaded 1 file to the custom tones&quot;</comment>
        <translation>os toques personalizados</translation>
    </message>
    <message>
        <source>Uploaded</source>
        <comment>the verb of &quot;Uploaded 1 file to Images&quot;</comment>
        <translation>Enviado</translation>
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
        <translation>Lote: %1 de %2 até agora</translation>
    </message>
    <message>
        <source>, at least %1 left</source>
        <comment>the time still needed, as later sizes are not known yet</comment>
        <translation>, faltam pelo menos %1</translation>
    </message>
    <message>
        <source>%1 1 file to %2</source>
        <comment>%1 is the verb (Saved, Uploaded), %2 the folder</comment>
        <translation>%1: 1 arquivo em %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 %n files to %2</source>
        <comment>%1 is the verb (Saved, Uploaded), %2 the folder</comment>
        <translation>
            <numerusform>%1: %n arquivo em %2</numerusform>
            <numerusform>%1: %n arquivos em %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <comment>files of the transfer that did not arrive</comment>
        <translation>
            <numerusform>, %n com falha</numerusform>
            <numerusform>, %n com falha</numerusform>
        </translation>
    </message>
    <message>
        <source>Wrong Sound Type</source>
        <translation>Tipo de som incorreto</translation>
    </message>
    <message>
        <source>%1 cannot be read.</source>
        <translation>Não é possível ler %1.</translation>
    </message>
    <message>
        <source>%1 holds no MIDI, WAV, AMR or MP3 sound; %2 is a %3 tone. Choose a %3 file.</source>
        <translation>%1 não contém som MIDI, WAV, AMR ou MP3; %2 é um toque %3. Escolha um arquivo %3.</translation>
    </message>
    <message>
        <source>%1 holds %2 sound; %3 is a %4 tone. Choose a %4 file.</source>
        <translation>%1 contém som %2; %3 é um toque %4. Escolha um arquivo %4.</translation>
    </message>
    <message>
        <source>Not a Java Application</source>
        <translation>Não é um aplicativo Java</translation>
    </message>
    <message>
        <source>%1 is not a JAR archive, so it cannot be installed.
Nothing was sent to the phone.</source>
        <translation>%1 não é um arquivo JAR, portanto não pode ser instalado.
Nada foi enviado ao celular.</translation>
    </message>
    <message>
        <source>Java Application Already Installed</source>
        <translation>Aplicativo Java já instalado</translation>
    </message>
    <message>
        <source>%1 %2 is already installed in slot %3.
Install it again?</source>
        <translation>%1 %2 já está instalado na posição %3.
Instalá-lo novamente?</translation>
    </message>
    <message>
        <source>It is not known which slot of the phone holds %1, so nothing of it was downloaded.
Show the Java applications again and retry.</source>
        <translation>Não se sabe qual posição do celular contém %1, por isso nada dele foi baixado.
Mostre os aplicativos Java novamente e tente outra vez.</translation>
    </message>
</context>
<context>
    <name>TransferDialog</name>
    <message>
        <source>File Transfer Progress</source>
        <translation>Transferência de arquivos</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nome do arquivo</translation>
    </message>
    <message>
        <source>File progress</source>
        <translation>Progresso do arquivo</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Batch progress</source>
        <translation>Progresso total</translation>
    </message>
    <message>
        <source>Transfer details</source>
        <translation>Detalhes da transferência</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Batch details</source>
        <translation>Detalhes do lote</translation>
    </message>
</context>
</TS>
