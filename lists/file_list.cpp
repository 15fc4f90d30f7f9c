#include "lists/file_list.h"

#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPalette>
#include <QStyledItemDelegate>
#include <cstring>

#include "link/phone_link.h"
#include "lists/file_icons.h"
#include "lists/focus_ring.h"
#include "lists/image_library.h"
#include "lists/loaders.h"
#include "phone/custom_tones.h"
#include "phone/java_slots.h"
#include "platform/named_mutex.h"
#include "session/phone_session.h"

namespace {

constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSecondLineRole = Qt::UserRole + 2;

// Resource ids of the file list's pictures.
constexpr int kSoundPng = 151, kMidiPng = 149, kMp3Png = 150, kWavPng = 148;
constexpr int kPicturePng = 152, kVideoPng = 154, kSplashPng = 136, kJavaPng = 133;

// Gives every item the same size, a little short of its grid cell so that the names of
// neighbouring items keep a gap. One size for all lets the view lay out hundreds of items
// without measuring each name.
class CellItemDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void SetGrid(QSize grid) { m_itemSize = grid - QSize(2 * kGap, kGap); }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return m_itemSize.isValid() ? m_itemSize : QStyledItemDelegate::sizeHint(option, index);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        DrawFocusRing(painter, option);
    }

  protected:
    // The second line is drawn, never part of the item's text, which is the name the slot
    // table and the downloads match on.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString second = index.data(kSecondLineRole).toString();
        if (!second.isEmpty()) option->text += QChar::LineSeparator + second;
    }

  private:
    static constexpr int kGap = 6;
    QSize m_itemSize;
};

void ShowSelectionWithoutFocus(QWidget* widget) {
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    widget->setPalette(palette);
}

// The desktop theme's picture of a Java archive where it has one; our Java category's else.
QImage JavaApplicationPicture(QSize cell) {
    const QIcon themed = QIcon::fromTheme(QStringLiteral("application-x-java-archive"));
    QImage picture = themed.isNull() ? QImage() : themed.pixmap(cell).toImage();
    return picture.isNull() ? LoadPngResource(kJavaPng) : picture;
}

}  // namespace

CFileListCtrl::CFileListCtrl(QWidget* parent, PictureDecoder::DecodeFunction decode)
    : QListWidget(parent), m_decoder(std::move(decode)) {
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);  // auto-arrange
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);  // a label edit is never kept
    setWordWrap(true);
    setItemDelegate(new CellItemDelegate(this));
    setDragEnabled(true);
    setAcceptDrops(true);
    // A static icon view turns drops off on its viewport, where drags arrive.
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setAccessibleName(tr("Files"));
    ShowSelectionWithoutFocus(this);
}

CFileListCtrl::~CFileListCtrl() {
    StopLoaders();
}

void CFileListCtrl::InitFileList(PhoneSession& session, const DropTargetFactory& factory) {
    m_session = &session;
    m_soundIcon = AddPngResource(kSoundPng, m_audioImages);
    m_midiIcon = AddPngResource(kMidiPng, m_audioImages);
    m_mp3Icon = AddPngResource(kMp3Png, m_audioImages);
    m_wavIcon = AddPngResource(kWavPng, m_audioImages);
    m_pictureIcon = AddPngResource(kPicturePng, m_pictureImages);
    m_videoIcon = AddPngResource(kVideoPng, m_pictureImages);
    AddPngResource(kSplashPng, m_splashImages);
    m_javaIcon = m_javaImages.Add(JavaApplicationPicture(m_javaImages.CellSize()));
    if (factory) {
        m_dropTarget = factory(*this);
        if (!m_dropTarget) {
            QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationName(),
                            tr("Error Registering Drop Target"), QMessageBox::Ok, this);
            box.exec();
        }
    }
    ShowCategory(None);
}

void CFileListCtrl::StopLoaders() {
    if (m_session == nullptr) return;  // never initialised: no loader ever ran
    m_session->RequestLoaderStop();
    // A loader waiting for its picture stops waiting; the decode is left to the decoder.
    m_decoder.Wake();
    EndLoader();
    // Any other background thread (a transfer worker) ends its run before the list changes.
    m_session->LockThumb()->Wait();
    m_session->LockThumb()->Release();
}

void CFileListCtrl::ResumeLoaders() {
    if (m_loader || m_loaderDone || m_phoneGone) return;
    if (m_category == Java) {
        LoaderJob job;
        job.listing = m_javaListing;
        job.listingStart = m_javaNextEntry;
        job.firstRow = count() - m_unreadJavaNames;
        StartLoader(std::move(job));
        return;
    }
    if (m_category != Images && m_category != Videos) return;
    const int generic = m_category == Images ? m_pictureIcon : m_videoIcon;
    LoaderJob job;
    for (int i = 0; i < count(); ++i) {
        if (ItemImage(i) != generic) continue;
        job.itemTexts.push_back(ItemText(i));
        job.rows.push_back(i);
    }
    StartLoader(std::move(job));
}

bool CFileListCtrl::PhoneAnswers() {
    auto ping = [this] {
        platform::NamedLock lg(m_session->LockLG());
        return m_session->Link().Ping() == LinkResult::Ok;
    };
    // The splash needs no phone: its ping runs here.
    return m_category == None ? ping() : AskPhone(ping);
}

void CFileListCtrl::ShowPhoneGone() {
    m_category = None;
    FillSplash();
    ReportPhoneStopped();
}

void CFileListCtrl::ReportPhoneStopped(const QString& detail) {
    m_phoneGone = true;
    emit PhoneStoppedAnswering(detail);
}

void CFileListCtrl::ShowCategory(int category) {
    StopLoaders();
    m_category = category;
    m_loaderDone = false;
    m_phoneGone = false;
    m_unreadJavaNames = 0;
    m_listingCut = false;
    bool answering = PhoneAnswers();
    setEnabled(true);
    // The custom tones and the splash need nothing from the phone.
    if (!answering && category != Custom && category != None) {
        ShowPhoneGone();
        return;
    }
    switch (category) {
        case Audios:
        case Images:
        case Videos:
            if (!FillFolder(category)) ShowPhoneGone();
            break;
        case Java:
            if (!FillJava()) ShowPhoneGone();
            break;
        case Custom:
            FillCustomTones();
            break;
        default:
            FillSplash();
            break;
    }
    // The keys start from the first item: without a current one End or an arrow would select
    // the first item, and Delete would then ask about it.
    if (m_category != None && currentItem() == nullptr && count() > 0) {
        setCurrentRow(0, QItemSelectionModel::NoUpdate);
    }
}

FolderListing CFileListCtrl::ListFolder(const char* folder) {
    return AskPhone([this, folder] {
        platform::NamedLock lg(m_session->LockLG());
        return m_session->Link().List(folder);
    });
}

bool CFileListCtrl::FillFolder(int category) {
    FolderListing listing = ListFolder(FolderOfCategory(category));
    // A listing the phone stopped answering in would show a folder with files left out; an
    // empty one is an empty folder only when the phone still answers.
    if (StoppedAnswering(listing.result)) return false;
    if (listing.names.empty() && !PhoneAnswers()) return false;
    // Cut at its bound: the names that came are shown, and the view says it is not the folder.
    m_listingCut = listing.result == LinkResult::Cut;
    clear();
    SetLargeImageList(category == Audios ? &m_audioImages : &m_pictureImages);
    const std::vector<std::string>& entries = listing.names;
    setUpdatesEnabled(false);
    for (size_t k = 0; k < entries.size(); ++k) {
        QByteArray name = QByteArray::fromStdString(entries[k]);
        int image = category == Audios   ? IconForFileName(name)
                    : category == Images ? m_pictureIcon
                                         : m_videoIcon;
        InsertItem(static_cast<int>(k), name, image);
    }
    setUpdatesEnabled(true);
    if (category != Audios) StartThumbnailLoader();
    return true;
}

void CFileListCtrl::StartLoader(LoaderJob job) {
    job.token = m_session->LoaderRunToken();
    job.category = m_category;
    m_loader = std::make_unique<ListLoader>(*m_session, m_decoder, std::move(job));
    ListLoader* loader = m_loader.get();
    connect(loader, &ListLoader::ThumbnailReady, this, &CFileListCtrl::ApplyThumbnail);
    connect(loader, &ListLoader::JavaItemReady, this, &CFileListCtrl::ApplyJavaItem);
    connect(loader, &ListLoader::Progress, this, [this](uint64_t token, int done, int total) {
        if (token == m_session->LoaderRunToken()) emit LoaderProgress(done, total);
    });
    connect(loader, &ListLoader::Finished, this, &CFileListCtrl::OnLoaderFinished);
    PostVisibleItems();
    if (!loader->Start()) m_loader.reset();
}

void CFileListCtrl::PostVisibleItems() {
    if (!m_loader || !isVisible()) return;
    const QRect shown = viewport()->rect();
    int first = -1, last = -1;
    for (int i = 0; i < count(); ++i) {
        if (!visualItemRect(item(i)).intersects(shown)) continue;
        if (first < 0) first = i;
        last = i;
    }
    if (first >= 0) m_loader->ShowFirst(first, last);
}

void CFileListCtrl::doItemsLayout() {
    QListWidget::doItemsLayout();
    PostVisibleItems();
}

void CFileListCtrl::scrollContentsBy(int dx, int dy) {
    QListWidget::scrollContentsBy(dx, dy);
    PostVisibleItems();
}

void CFileListCtrl::StartThumbnailLoader() {
    // The thumbnails of the last run go before the new one starts; no item shows them now.
    m_pictureImages.RemoveFrom(m_videoIcon + 1);
    LoaderJob job;
    job.itemTexts.reserve(static_cast<size_t>(count()));
    for (int i = 0; i < count(); ++i) job.itemTexts.push_back(ItemText(i));
    StartLoader(std::move(job));
}

bool CFileListCtrl::FillJava() {
    FolderListing listing = ListFolder(kJavaFolder);
    if (StoppedAnswering(listing.result)) return false;
    if (listing.names.empty() && !PhoneAnswers()) return false;
    LoaderJob job;
    m_javaListing = listing.names;
    m_javaNextEntry = 0;
    job.listing = std::move(listing.names);
    clear();
    SetLargeImageList(&m_javaImages);
    StartLoader(std::move(job));
    return true;
}

void CFileListCtrl::EndLoader() {
    if (!m_loader) return;
    m_loader->Wait();
    m_loader.reset();
    emit LoaderProgress(0, 0);
}

void CFileListCtrl::OnLoaderFinished(uint64_t token, LoaderOutcome outcome) {
    if (token != m_session->LoaderRunToken()) return;
    // The run has emitted its last signal: it is joined at once.
    EndLoader();
    m_loaderDone = outcome == LoaderOutcome::Finished;
    emit LoaderFinished(outcome);
    if (outcome == LoaderOutcome::PhoneStopped) ReportPhoneStopped();
}

void CFileListCtrl::FillCustomTones() {
    clear();
    SetLargeImageList(&m_audioImages);
    const auto& tones = CustomToneTable();
    for (size_t row = 0; row < tones.size(); ++row) {
        // The tones are MIDI and WAV files whose names say which.
        InsertItem(static_cast<int>(row), tones[row].displayName,
                   static_cast<int>(::IconForFileName(tones[row].displayName)));
    }
}

void CFileListCtrl::FillSplash() {
    clear();
    SetLargeImageList(&m_splashImages);
    // The splash is a picture, not a file: nothing to select or drag, and no Tab stop.
    QListWidgetItem* splash = InsertItem(0, QByteArray(), 0);
    splash->setFlags(Qt::ItemIsEnabled);
    splash->setData(Qt::AccessibleTextRole, tr("Zorvak, phone file manager"));
    setFocusPolicy(Qt::NoFocus);
}

void CFileListCtrl::SetLargeImageList(CImageList* images) {
    m_largeImages = images;
    QSize cell = images->CellSize();
    setIconSize(cell);
    // Room for a name of about sixteen characters on up to three lines under the picture.
    QFontMetrics metrics = fontMetrics();
    int averageChar = metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyz")) / 26;
    QSize grid(std::max(cell.width() + 24, 16 * averageChar + 8),
               cell.height() + 3 * metrics.height() + 10);
    static_cast<CellItemDelegate*>(itemDelegate())->SetGrid(grid);
    setUniformItemSizes(false);  // forget the size of the last image list's items
    setUniformItemSizes(true);
    setGridSize(grid);
    for (int i = 0; i < count(); ++i) SetItemImage(item(i), ItemImage(i));
}

QListWidgetItem* CFileListCtrl::InsertItem(int index, const QByteArray& text, int image) {
    auto* entry = new QListWidgetItem;
    // An item without text (the splash) has no label to draw or highlight.
    if (!text.isEmpty()) entry->setText(QString::fromLatin1(text));
    entry->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
    entry->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    insertItem(index, entry);
    SetItemImage(entry, image);
    setFocusPolicy(Qt::StrongFocus);
    return entry;
}

void CFileListCtrl::SetItemImage(QListWidgetItem* entry, int image) {
    entry->setData(kImageRole, image);
    entry->setIcon(m_largeImages ? m_largeImages->At(image) : QIcon());
    // A screen reader says what the icon shows: "Beach.jpg, picture".
    entry->setData(Qt::AccessibleDescriptionRole, ItemTypeText(image));
}

QString CFileListCtrl::ItemTypeText(int image) const {
    switch (m_category) {
        case Audios:
        case Custom:
            if (image == m_midiIcon) return tr("MIDI sound");
            if (image == m_mp3Icon) return tr("MP3 sound");
            if (image == m_wavIcon) return tr("WAV sound");
            return tr("sound");
        case Images:
            return tr("picture");
        case Videos:
            return tr("video");
        case Java:
            return tr("Java application");
        default:
            return QString();
    }
}

int CFileListCtrl::ItemImage(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry ? entry->data(kImageRole).toInt() : -1;
}

int CFileListCtrl::IconForFileName(const QByteArray& name) const {
    switch (::IconForFileName(std::string_view(name.constData(), name.size()))) {
        case AudioIcon::Midi:
            return m_midiIcon;
        case AudioIcon::Mp3:
            return m_mp3Icon;
        case AudioIcon::Wav:
            return m_wavIcon;
        case AudioIcon::Sound:
            break;
    }
    return m_soundIcon;
}

int CFileListCtrl::FirstSelected() const {
    for (int i = 0; i < count(); ++i) {
        if (item(i)->isSelected()) return i + 1;
    }
    return 0;
}

int CFileListCtrl::NextSelected(int& cursor) const {
    int index = cursor - 1;
    cursor = 0;
    for (int i = index + 1; i < count(); ++i) {
        if (item(i)->isSelected()) {
            cursor = i + 1;
            break;
        }
    }
    return index;
}

QByteArray CFileListCtrl::ItemText(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry ? entry->text().toLatin1() : QByteArray();
}

void CFileListCtrl::ApplyThumbnail(uint64_t token, int index, const QImage& cell) {
    if (token != m_session->LoaderRunToken() || index >= count()) return;
    SetItemImage(item(index), m_pictureImages.Add(cell));
}

void CFileListCtrl::ApplyJavaItem(uint64_t token, int index, const QByteArray& text, int row,
                                  int slot, bool slotRead, int entry) {
    if (token != m_session->LoaderRunToken()) return;
    m_javaNextEntry = static_cast<size_t>(entry) + 1;
    if (row < 0) ++m_unreadJavaNames;
    SetJavaRow(row, text, slotRead ? slot : -1);
    InsertItem(std::min(index, count()), text, m_javaIcon);
    ShowSlotsOfSharedNames();
}

void CFileListCtrl::ShowSlotsOfSharedNames() {
    QHash<QString, int> uses;
    for (int i = 0; i < count(); ++i) ++uses[item(i)->text()];
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* entry = item(i);
        const int slot = JavaSlotOfItem(i);
        const bool shared = uses.value(entry->text()) > 1 && slot >= 0;
        const QString second =
            shared ? tr("slot %1").arg(slot, 2, 10, QLatin1Char('0')) : QString();
        if (entry->data(kSecondLineRole).toString() == second) continue;
        entry->setData(kSecondLineRole, second.isEmpty() ? QVariant() : QVariant(second));
        // The drawn line is not read out: a screen reader hears the slot in the description.
        entry->setData(Qt::AccessibleDescriptionRole, shared
                                                          ? tr("Java application, %1").arg(second)
                                                          : ItemTypeText(ItemImage(i)));
        entry->setToolTip(shared ? tr("%1, %2").arg(entry->text(), second) : QString());
    }
}

QString CFileListCtrl::ItemSecondLine(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry ? entry->data(kSecondLineRole).toString() : QString();
}

void CFileListCtrl::SetJavaRow(int row, const QByteArray& name, int slot) {
    if (row < 0 || row >= kJavaSlotRows) return;
    std::memset(m_javaNames[row], 0, kJavaNameSize);
    std::memcpy(m_javaNames[row], name.constData(),
                std::min<size_t>(static_cast<size_t>(name.size()), kJavaNameSize - 1));
    if (slot >= 0) m_javaSlots[row] = slot;
}

QByteArray CFileListCtrl::JavaNameOfRow(int row) const {
    if (row < 0 || row >= kJavaSlotRows) return {};
    return QByteArray(m_javaNames[row]);
}

int CFileListCtrl::JavaSlotOfRow(int row) const {
    return row >= 0 && row < kJavaSlotRows ? m_javaSlots[row] : -1;
}

int CFileListCtrl::JavaSlotOfItem(int item) const {
    return ::JavaSlotOfItem(m_javaSlots, item, ItemText(item).toStdString());
}

int CFileListCtrl::JavaSlotOfName(const QByteArray& name) const {
    return FindJavaSlotByName(m_javaNames, m_javaSlots, name.constData());
}

void CFileListCtrl::keyPressEvent(QKeyEvent* event) {
    m_keyEvent = event;
    OnKeyDown(event->key());
    m_keyEvent = nullptr;
}

void CFileListCtrl::DefaultKeyDown() {
    if (m_keyEvent) QListWidget::keyPressEvent(m_keyEvent);
}

void CFileListCtrl::dragEnterEvent(QDragEnterEvent* event) {
    if (m_dropTarget) {
        m_dropTarget->OnDragEnter(event);
    } else {
        event->ignore();
    }
}

void CFileListCtrl::dragMoveEvent(QDragMoveEvent* event) {
    if (m_dropTarget) {
        m_dropTarget->OnDragOver(event);
    } else {
        event->ignore();
    }
}

void CFileListCtrl::dragLeaveEvent(QDragLeaveEvent* event) {
    if (m_dropTarget) m_dropTarget->OnDragLeave(event);
}

void CFileListCtrl::dropEvent(QDropEvent* event) {
    if (m_dropTarget) {
        m_dropTarget->OnDrop(event);
    } else {
        event->ignore();
    }
}

void CFileListCtrl::startDrag(Qt::DropActions) {
    // Only ever from a real press: Qt's Wayland client fails on a drag with no input event
    // behind it.
    if (QGuiApplication::mouseButtons() == Qt::NoButton) return;
    if (m_beginDrag) m_beginDrag();
}
