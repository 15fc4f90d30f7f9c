// The background list loader: one phone request per item of a view that the folder listing
// alone cannot complete. ThumbnailLoader fetches the thumbnails of Images and Videos,
// JavaNameLoader the names in the Java applications' descriptors.
//
// A ListLoader has no widgets. The file list owns it: it starts one per view, connects its
// signals, and stops and joins it (StopLoaders) before anything else changes the list or talks
// to the phone. The loader never touches the list; it works on the snapshot in its LoaderJob.
// Thumbnails are decoded on the list's PictureDecoder, not on the loader's thread, so that a
// stop never waits for a decode: the loader stops waiting for the picture as soon as its run is
// no longer current.
//
// ThumbnailLoader asks for the items on screen first (ShowFirst), then the rest in list order.
//
// Threads: construct, Start, Cancel, Wait, ShowFirst and destroy on the GUI thread. The signals are
// emitted on the loader's thread; connect them queued (the default for a receiver on the GUI
// thread), so every change reaches the list in the order it was made.
// Locks, the session's, as every window-side background thread takes them:
//   "Thumb"      held for the whole run;
//   "LG"         held around each request to the phone;
//   "Terminate"  held while reading the stop request and while emitting a change; never
//                together with "LG".
// A change is emitted only while the run is current (no stop asked and the session's run token
// unchanged), and it carries the token, so that the list also drops one that was still queued
// when StopLoaders ran.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lists/fetch_order.h"

class PhoneSession;
class PictureDecoder;

struct LoaderJob {
    uint64_t token = 0;                 // the session's run token when the job was made
    int category = 0;                   // Images or Videos: thumbnails; Java: names
    std::vector<QByteArray> itemTexts;  // the items' names when the run was started
    // The list row of each of itemTexts; empty: row i for itemTexts[i]. A run taken up again
    // after a stop asks only for the rows still without their thumbnail.
    std::vector<int> rows;
    std::vector<std::string> listing;  // the "Java" folder's names the name loader walks
    // A name run taken up again after a stop: the first entry of listing it reads, and the
    // applications the view shows already (the slot table rows filled).
    size_t listingStart = 0;
    int firstRow = 0;
};

// How a run ended. Stopped: StopLoaders (or a newer run) asked it to; PhoneStopped: a request
// went unanswered or broke off, and the rest was not asked for.
enum class LoaderOutcome { Finished, Stopped, PhoneStopped };

class ListLoader : public QObject {
    Q_OBJECT

  public:
    ListLoader(PhoneSession& session, PictureDecoder& decoder, LoaderJob job);
    // Asks the run to stop and joins it.
    ~ListLoader() override;

    // Starts ThumbnailLoader (Images, Videos) or JavaNameLoader (Java) on the loader's own
    // thread; false when no thread could be made. Once per loader.
    bool Start();
    // Asks the run to stop after its phone request in progress (the session's
    // RequestLoaderStop: every run started before stops); a decode it waits for is given up.
    // Returns at once.
    void Cancel();
    // Returns when the run has ended (at once when it never started). Never call it while
    // holding "Thumb" or "LG".
    void Wait();
    // Items first to last are on screen now: the thumbnail run asks for those it has not asked
    // for yet before any other. Any time, also while the run is under way.
    void ShowFirst(int first, int last) { m_order.ShowFirst(first, last); }
    // The run bodies, on the loader's thread (tests call them directly).
    void ThumbnailLoader();
    void JavaNameLoader();

  signals:
    // Item item of the Images or Videos view has this thumbnail, fitted into its 50 x 50 cell.
    void ThumbnailReady(uint64_t token, int item, const QImage& cell);
    // Insert text at index; row >= 0 is the slot table row it fills (with slot when slotRead),
    // -1 for a descriptor the phone did not deliver; entry is the descriptor's place in the
    // job's listing.
    void JavaItemReady(uint64_t token, int index, const QByteArray& text, int row, int slot,
                       bool slotRead, int entry);
    // done of total items tried.
    void Progress(uint64_t token, int done, int total);
    // The last signal of a run.
    void Finished(uint64_t token, LoaderOutcome outcome);

  private:
    bool BeginRun();
    bool StopRequested();
    // Emits signal(token, args...) if the run may still change the list.
    template <typename Signal, typename... Args>
    void EmitIfCurrent(Signal signal, Args... args);
    // The bytes of file in folder, under "LG"; none when it did not come. *stopped: the phone
    // stopped answering (it broke off, or did not answer the ping after a request it left
    // unanswered).
    std::vector<uint8_t> Fetch(const char* folder, const std::string& file, bool* stopped);

    // The picture decoded from bytes, or nullopt when the run stopped meanwhile.
    std::optional<QImage> Decode(std::vector<uint8_t> bytes);
    void Run();
    // Item item's thumbnail, from this connection's earlier fetches or from the phone; null
    // when there is none. False when the run is to end here (stopped, or the phone stopped).
    bool ThumbnailOf(const char* folder, int item, QImage* cell);
    // Where row's name is in the job's texts (rows are ascending when given).
    size_t TextIndexOf(int row) const;

    PhoneSession& m_session;
    PictureDecoder& m_decoder;
    LoaderJob m_job;
    FetchOrder m_order;  // the thumbnail run's items, on screen first
    std::thread m_thread;
    LoaderOutcome m_outcome = LoaderOutcome::Stopped;  // written by the run, read after Wait
};

Q_DECLARE_METATYPE(LoaderOutcome)
