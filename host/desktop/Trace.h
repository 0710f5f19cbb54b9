// The event trace of a run: one JSON object a line, each with "t" (simulated seconds, from the clock
// the run sets) and "ev" (scene, room, audio, host, log), followed by the event's own fields.
// Lines are flushed as they are written, so a run that dies still leaves its trace up to that point; a
// line the file did not take (a full disk) marks the trace as failed, and the run reports it.
#pragma once
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

class Trace {
public:
    using Fields = nlohmann::ordered_json;

    // False when the file cannot be created.
    bool open(const std::string& path);
    bool isOpen() const { return _file.is_open(); }
    // A line could not be written: the file holds less than the run did.
    bool failed() const { return _failed; }
    void setClock(std::function<double()> clock) { _clock = std::move(clock); }

    // Writes {"t":..,"ev":ev, fields...}; does nothing while no file is open.
    void event(const std::string& ev, const Fields& fields = Fields::object());

private:
    std::ofstream _file;
    std::function<double()> _clock;
    bool _failed = false;
};
