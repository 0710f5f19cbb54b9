#include "engine/scene/PictureDecoder.h"

#include <algorithm>
#include <cstdlib>

#if defined(__linux__)
#include <sched.h>
#endif

#include "engine/core/Log.h"
#include "engine/io/PngCodec.h"

namespace ve {

namespace {
std::atomic<PictureDecoder::Summary> summaryWanted{nullptr};
}

void PictureDecoder::setSummary(Summary summary) { summaryWanted.store(summary); }

// One picture's decode. State moves Parked or Queued → Running → Done; whoever moves it to Running
// (a worker, or the main thread wanting the pixels first) does the decode.
class PictureDecoder::Job : public Texture2D::PendingPixels, public std::enable_shared_from_this<PictureDecoder::Job> {
public:
    enum class State { Parked, Queued, Running, Done };

    Job(PictureDecoder& owner, std::string name, std::vector<std::uint8_t> bytes, bool parked)
        : _owner(owner), _name(std::move(name)), _bytes(std::move(bytes)),
          _state(parked ? State::Parked : State::Queued) {}

    ~Job() override {
        if (_state == State::Parked) _owner.unpark();
    }

    // Called by whoever claimed the job.
    void run() {
        std::vector<std::uint8_t> rgba;
        std::vector<std::int32_t> summary;
        int w = 0, h = 0;
        const bool ok = PngCodec::decode(_bytes.data(), _bytes.size(), rgba, w, h);
        if (ok)
            if (const Summary summarise = summaryWanted.load()) summarise(rgba.data(), w, h, summary);
        std::lock_guard<std::mutex> lock(_mutex);
        _ok = ok;
        _rgba = std::move(rgba);
        _summary = std::move(summary);
        _width = w, _height = h;
        _bytes = {};
        _state = State::Done;
        _done.notify_all();
    }

    // Moves a waiting job to Running for the caller; false if it is running or done already.
    bool claim() {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_state != State::Parked && _state != State::Queued) return false;
        if (_state == State::Parked) _owner.unpark();
        _state = State::Running;
        return true;
    }

    void start() override {
        bool wasParked = false;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_state != State::Parked) return;
            _state = State::Queued;
            wasParked = true;
        }
        if (wasParked) {
            _owner.unpark();
            _owner.enqueue(shared_from_this());
        }
    }

    void takeSummary(std::vector<std::int32_t>& out) override {
        std::lock_guard<std::mutex> lock(_mutex);
        out = std::move(_summary);
    }

    bool take(Image& image) override {
        if (claim()) run();
        std::unique_lock<std::mutex> lock(_mutex);
        _done.wait(lock, [this] { return _state == State::Done; });
        if (!_ok || !image.initWithPixels(std::move(_rgba), _width, _height)) {
            log::enginef("malformed picture %s", _name.c_str());
            return false;
        }
        return true;
    }

private:
    PictureDecoder& _owner;
    const std::string _name;
    std::mutex _mutex;
    std::condition_variable _done;
    std::vector<std::uint8_t> _bytes;
    std::vector<std::uint8_t> _rgba;
    std::vector<std::int32_t> _summary;
    int _width = 0, _height = 0;
    bool _ok = false;
    State _state;
};

PictureDecoder& PictureDecoder::getInstance() {
    // Never destroyed, like the texture cache whose textures hold its jobs; the workers end with the process.
    static PictureDecoder* decoder = new PictureDecoder();
    return *decoder;
}

namespace {
// The processors this process may run on: fewer than the machine has when it is held to some of them, and
// more workers than that would only take turns with the main thread, which then waits for a picture whose
// worker is not running.
[[maybe_unused]] unsigned usableCores() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return unsigned(CPU_COUNT(&set));
#endif
    return std::thread::hardware_concurrency();
}
} // namespace

PictureDecoder::PictureDecoder() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page without cross-origin isolation has no threads: each picture is decoded on the main thread
    // when first wanted.
    _workerCount = 0;
#else
    const unsigned cores = usableCores();
    _workerCount = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, MAX_WORKERS);
    if (const char* wanted = std::getenv("VELMORA_DECODE_WORKERS")) {
        char* end = nullptr;
        const long n = std::strtol(wanted, &end, 10);
        if (end != wanted && *end == '\0' && n >= 0 && n <= long(MAX_WORKERS))
            _workerCount = unsigned(n);
        else
            log::enginef("VELMORA_DECODE_WORKERS ignored: %s", wanted);
    }
#endif
}

std::shared_ptr<Texture2D::PendingPixels> PictureDecoder::decode(const std::string& name,
                                                                 std::vector<std::uint8_t> bytes, bool parked) {
    auto job = std::make_shared<Job>(*this, name, std::move(bytes), parked);
    if (parked) {
        ++_parked;
    } else {
        enqueue(job);
    }
    return job;
}

std::shared_ptr<Texture2D::PendingPixels> PictureDecoder::decodeSoon(const std::string& name,
                                                                     std::vector<std::uint8_t> bytes) {
    auto job = std::make_shared<Job>(*this, name, std::move(bytes), false);
    if (_workerCount == 0)
        _waiting.push_back(job);
    else
        enqueue(job);
    return job;
}

void PictureDecoder::decodeWaiting(std::chrono::steady_clock::duration budget) {
    if (budget <= std::chrono::steady_clock::duration::zero()) return;
    const auto deadline = std::chrono::steady_clock::now() + budget;
    bool decodedOne = false;
    while (!_waiting.empty() && (!decodedOne || std::chrono::steady_clock::now() < deadline)) {
        std::shared_ptr<Job> job = _waiting.front().lock();
        _waiting.pop_front();
        if (job && job->claim()) {
            job->run();
            decodedOne = true;
        }
    }
}

std::size_t PictureDecoder::parkedCount() const { return _parked; }

void PictureDecoder::unpark() {
    if (_parked > 0) --_parked;
}

void PictureDecoder::enqueue(const std::shared_ptr<Job>& job) {
    if (_workerCount == 0) return;  // the texture's own reference waits for its first drawing
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Workers start on the first picture, so a run that loads none has no threads.
        if (_workers.empty())
            for (unsigned i = 0; i < _workerCount; ++i) _workers.emplace_back([this] { work(); });
        _queue.push_back(job);
    }
    _wake.notify_one();
}

void PictureDecoder::release(RefPtr<Image> image) {
    if (!image || image->getReferenceCount() != 1 || image->getDataLen() < FREE_ON_WORKER_BYTES) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_workers.empty()) return;  // nothing decoded yet, so nothing to free but this: here
        _toFree.push_back(std::move(image));
    }
    _wake.notify_one();
}

void PictureDecoder::work() {
    for (;;) {
        std::shared_ptr<Job> job;
        std::vector<RefPtr<Image>> toFree;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return !_queue.empty() || !_toFree.empty(); });
            // Freeing first: it is quick, and it leaves the room for the pictures decoded next.
            if (!_toFree.empty()) {
                toFree.swap(_toFree);
            } else {
                job = std::move(_queue.front());
                _queue.pop_front();
            }
        }
        // Nothing but this worker holds them now, so their last release is this thread's alone.
        toFree.clear();
        if (job && job->claim()) job->run();
    }
}

} // namespace ve
