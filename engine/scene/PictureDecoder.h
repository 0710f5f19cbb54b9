// Decoding of picture files for textures, off the frame: a few worker threads decode the PNG bytes a
// texture was made from while the main thread goes on, and the main thread takes the pixels when the
// texture is first drawn (waiting only if a worker is still at it, decoding the picture itself if no
// worker has begun). A decode may also be parked: begun only when the texture is about to be drawn, for
// pictures that may never be shown.
// The workers share nothing with the main thread but each job's bytes and result, handed over under the
// job's lock; results do not depend on timing, so a headless run stays deterministic, and every log line
// is written on the main thread when the pixels are taken. Without workers (a page with no threads), the
// pictures wanted soon wait in a line that the main thread works through in the spare time it is given
// (a room switch's loading frames), so that the frame first drawing them finds them decoded. The workers also free large pictures let go
// of (a room left behind), since handing whole megabytes back to the system costs the frame doing it a
// millisecond or more. Left out: anything but PNG, and cancelling.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/Texture2D.h"

namespace ve {

class PictureDecoder {
public:
    static constexpr unsigned MAX_WORKERS = 6;

    static PictureDecoder& getInstance();

    // Pixels that `bytes` (a PNG whose header has been read) will decode to. Begun at once on a worker,
    // or when first wanted if `parked`. `name` is for the log line of a picture that does not decode.
    std::shared_ptr<Texture2D::PendingPixels> decode(const std::string& name, std::vector<std::uint8_t> bytes,
                                                     bool parked);
    // Something a renderer wants worked out from every picture's pixels as they are made, on the
    // worker that makes them (a summary of its rows, say): rgba, width, height in, the summary out. It
    // must be a plain function of the pixels; none (the default) works nothing out.
    using Summary = void (*)(const std::uint8_t* rgba, int width, int height, std::vector<std::int32_t>& out);
    static void setSummary(Summary summary);
    // Pixels about to be wanted (read ahead of a room's build): begun at once on a worker, or, with no
    // workers, put in the line decodeWaiting works through.
    std::shared_ptr<Texture2D::PendingPixels> decodeSoon(const std::string& name, std::vector<std::uint8_t> bytes);
    // With no workers: decodes pictures of the line in turn while `budget` lasts (one at least, if it is
    // more than nothing: a picture is not decoded in parts), skipping those taken already.
    void decodeWaiting(std::chrono::steady_clock::duration budget);
    // Pictures of the line not decoded yet (at most; some may have been taken or let go of since).
    std::size_t waitingCount() const { return _waiting.size(); }
    // Empties the line: what was in it is decoded when first wanted.
    void dropWaiting() { _waiting.clear(); }
    // Frees the image on a worker, ahead of any decode waiting, when it is large enough to be worth it
    // and nothing else holds it; otherwise, or with no workers running, lets go of it here.
    void release(RefPtr<Image> image);
    // Images at least this large are freed on a worker.
    static constexpr std::size_t FREE_ON_WORKER_BYTES = 256 * 1024;
    // Parked decodes not begun yet (a renderer looks for their textures only while there are some).
    std::size_t parkedCount() const;
    // How many the machine allows, unless VELMORA_DECODE_WORKERS (0 to MAX_WORKERS) says otherwise
    // (to run natively as a page without threads does).
    unsigned workerCount() const { return _workerCount; }

private:
    class Job;
    PictureDecoder();
    void enqueue(const std::shared_ptr<Job>& job);
    void work();
    void unpark();

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::shared_ptr<Job>> _queue;
    std::vector<RefPtr<Image>> _toFree;
    std::vector<std::thread> _workers;
    std::deque<std::weak_ptr<Job>> _waiting;  // main thread's alone
    unsigned _workerCount = 0;
    std::atomic<std::size_t> _parked{0};
};

} // namespace ve
