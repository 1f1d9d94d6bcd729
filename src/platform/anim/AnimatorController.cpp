// Reading animator files: parameters, clips (own and from clip libraries), layers, states,
// events and transitions, with one report per content problem. What is sound still loads;
// a broken transition or key is left out rather than guessed at.
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneFile.h"
#include "platform/runtime/World.h"

namespace vk {

// The index found here is what transitions and defaultState store. The -1 for "not found" is also
// the value ReadTransition stores for an "Any" source, so callers have to tell the two apart
// themselves.
int AnimatorLayer::FindState(const std::string& n) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return int(i);
    return -1;
}

// The map holds positions in parameters_. ReadParameters fills both together, so an entry added to
// one without the other would make this index wrong.
int AnimatorController::FindParameter(const std::string& n) const {
    auto it = parameterIndex_.find(n);
    return it == parameterIndex_.end() ? -1 : it->second;
}

// Layers may share a name, since ReadLayer reports a repeat but keeps it; the lowest index wins
// here.
int AnimatorController::FindLayer(const std::string& n) const {
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == n) return int(i);
    return -1;
}

// A linear scan, run during loading for each clip added and each state that names one. ReadClip
// and ReadClipsFrom use it to keep names unique, so the first match is also the sole one.
int AnimatorController::FindClip(const std::string& n) const {
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == n) return int(i);
    return -1;
}

namespace {

// The words match the spelling a file uses for "type", so a report can be compared with the file
// directly.
const char* TypeWord(AnimParamType t) {
    switch (t) {
        case AnimParamType::Float: return "float";
        case AnimParamType::Int: return "int";
        case AnimParamType::Bool: return "bool";
        case AnimParamType::Trigger: return "trigger";
    }
    return "?";
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

/// A value as a report names it: strings quoted as written, anything else described.
std::string Shown(const Value* v) {
    // Callers pass the result of find() straight in, so a missing key arrives here as null.
    if (!v) return "nothing";
    return v->isString() ? Quoted(v->asString()) : v->describe();
}

// Default stream formatting drops trailing zeros: 0.5 prints as "0.5" and 1 as "1", where
// std::to_string would give "1.000000".
std::string Num(double d) {
    std::ostringstream ss;
    ss << d;
    return ss.str();
}

// The 2e9 bound stays below the largest 32-bit int (2147483647), so callers can cast the result to
// int without overflow. 3.0 passes; 3.5, infinity and NaN do not.
bool IsWhole(double d) { return std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 2e9; }

/// Asset paths name files inside the assets folder: relative, no "..".
bool SafeRelative(const std::string& p) {
    // Looks at the text of the path alone, without touching the disk. The leading slash is tested
    // separately because on Windows "/x" has no drive and so does not count as absolute. ".." is
    // compared with whole path parts, so a name such as "a..b" passes.
    if (p.empty()) return false;
    std::filesystem::path path(p);
    if (path.is_absolute() || p[0] == '/' || p[0] == '\\') return false;
    for (auto& part : path)
        if (part == "..") return false;
    return true;
}

/// A clip library as read once per run: its clips and the problems its file has.
struct ClipLibrary {
    // Their bone slots are not assigned yet: slots belong to one controller's bone table, so
    // AssignSlots sets them on the copies a controller takes.
    std::vector<AnimationClip> clips;
    // Complete lines that already carry the library's own file name.
    std::vector<std::string> reports;
    std::string readError;  ///< Not empty: the file could not be read or parsed.
};

// Declared ahead because the two depend on each other: ControllerReader calls this for
// "clipsFrom", and this builds a ControllerReader to parse the library.
std::shared_ptr<const ClipLibrary> ReadClipLibrary(const std::filesystem::path& file, const std::string& shownName,
                                                   const std::filesystem::path& clipsDir);

}  // namespace

/// Reads one controller or clip-library value into a controller, collecting reports.
class ControllerReader {
public:
    // The controller and the report list are held by reference, so both must outlive the reader.
    ControllerReader(AnimatorController& c, std::string file, std::vector<std::string>& reports,
                     std::filesystem::path clipsDir)
        : c_(c), file_(std::move(file)), reports_(reports), clipsDir_(std::move(clipsDir)) {}

    // Builds lines such as: ANIM: animators/player.json: clip "Run": needs a "length" in seconds;
    // using 1. The "ANIM: " prefix is relied on by the scene-file field reader, which cuts it off
    // again.
    void Report(const std::string& where, const std::string& what) {
        reports_.push_back("ANIM: " + file_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    /// A whole controller. False when nothing usable came of it.
    bool ReadController(const Value& doc) {
        // The sections are read in a fixed order whatever their order in the file, because later
        // ones turn names into indices of earlier ones: states look up clips and parameters, and
        // conditions look up parameters.
        if (!doc.isObject()) { Report("", "an animator file must be a JSON object, got " + doc.describe()); return false; }
        // An unknown key, typically a typing mistake, is reported but does not stop the load.
        static const std::set<std::string> known = {"parameters", "clips", "clipsFrom", "layers"};
        for (auto& [k, v] : doc.members())
            if (!known.count(k)) Report("", "unknown key " + Quoted(k) + " (a controller has parameters, clips, clipsFrom, layers)");
        // Library clips must be in place before the controller's own, since ReadClip replaces a
        // library clip when it meets an own clip of the same name.
        if (const Value* from = doc.find("clipsFrom")) ReadClipsFrom(*from);
        if (const Value* clips = doc.find("clips")) ReadClips(*clips);
        // Runs after both clip sources are merged, so the bones of a replaced library clip take no
        // slot unless another clip animates them too.
        AssignSlots();
        // Must precede the layers: a state's speedParameter and each condition store a parameter
        // index found by name.
        if (const Value* params = doc.find("parameters")) ReadParameters(*params);
        const Value* layers = doc.find("layers");
        if (!layers || !layers->isArray() || layers->items().empty()) {
            Report("", "a controller needs a non-empty \"layers\" list");
            return false;
        }
        for (std::size_t i = 0; i < layers->items().size(); ++i) ReadLayer(layers->items()[i], int(i));
        // ReadLayer adds a layer even for a malformed entry, so a non-empty list gets this far
        // with layers present. A controller can therefore load with reports against it.
        return !c_.layers_.empty();
    }

    /// A clip library read for the controllers that take their clips from it.
    void ReadLibraryClips(const Value& doc) {
        // With this set, ReadClip treats a repeated name as a clash instead of looking for a
        // library clip to replace.
        libraryClip_ = true;
        ReadLibrary(doc);
    }

    /// A clip library (clips only).
    void ReadLibrary(const Value& doc) {
        // Assigns no slots and returns nothing; problems show up solely in the reports. LoadFile
        // calls it directly to check a library file and then discards the clips.
        if (!doc.isObject()) { Report("", "a clip library must be a JSON object, got " + doc.describe()); return; }
        for (auto& [k, v] : doc.members())
            if (k != "clips") Report("", "unknown key " + Quoted(k) + " (a clip library has only \"clips\")");
        const Value* clips = doc.find("clips");
        if (!clips) { Report("", "a clip library needs a \"clips\" list"); return; }
        ReadClips(*clips);
    }

private:
    // ---- clips --------------------------------------------------------------------------

    void ReadClipsFrom(const Value& v) {
        // Both spellings, a single name or a list, end up in one list. A wrong entry in a list is
        // reported and the remaining names are still used.
        std::vector<std::string> names;
        if (v.isString()) names.push_back(v.asString());
        else if (v.isArray()) {
            for (auto& e : v.items()) {
                if (e.isString()) names.push_back(e.asString());
                else Report("clipsFrom", "expected clip library names, got " + e.describe());
            }
        } else {
            Report("clipsFrom", "expected a clip library name such as \"humanoid_clips\" or a list of names, got " + v.describe());
        }
        for (auto& n : names) {
            // Strips the optional parts of the name: "animators/humanoid_clips.json" becomes
            // "humanoid_clips". The 5 and 10 are the lengths of ".json" and "animators/".
            std::string stem = n.ends_with(".json") ? n.substr(0, n.size() - 5) : n;
            if (stem.starts_with("animators/")) stem = stem.substr(10);
            // Tested after the prefix is cut, so that what the cut leaves is what gets checked:
            // "animators//x" has become "/x" by now and is refused.
            if (!SafeRelative(stem)) { Report("clipsFrom", Quoted(n) + " must name a file inside the animators folder"); continue; }
            const std::string shown = "animators/" + stem + ".json";
            // The library may be the cached one shared with other controllers, so it is const and
            // its clips are copied below. AssignSlots later writes slots into those copies.
            std::shared_ptr<const ClipLibrary> lib = ReadClipLibrary(clipsDir_ / (stem + ".json"), shown, clipsDir_);
            if (!lib->readError.empty()) { Report("clipsFrom", "clip library " + Quoted(n) + ": " + lib->readError); continue; }
            // These lines already name the library file; passing them through Report would put
            // this controller's prefix in front of them a second time.
            reports_.insert(reports_.end(), lib->reports.begin(), lib->reports.end());
            for (const AnimationClip& clip : lib->clips) {
                // With several libraries, the one listed first wins. Repeats inside a single
                // library were already dropped when it was read, so a clash here comes from two
                // list entries.
                if (c_.FindClip(clip.name) >= 0) {
                    reports_.push_back("ANIM: " + shown + ": clip " + Quoted(clip.name) + ": a second clip of that name (clip names must be unique)");
                    continue;
                }
                c_.clips_.push_back(clip);
            }
        }
        // At this point c_.clips_ holds library clips and nothing else, because ReadController
        // calls this before ReadClips. Moving the call would mark own clips as library ones.
        for (auto& clip : c_.clips_) libraryNames_.insert(clip.name);
    }

    void ReadClips(const Value& v) {
        if (!v.isArray()) { Report("clips", "must be a list of clips, got " + v.describe()); return; }
        for (std::size_t i = 0; i < v.items().size(); ++i) ReadClip(v.items()[i], "clips[" + std::to_string(i) + "]");
    }

    void ReadClip(const Value& v, const std::string& at) {
        if (!v.isObject()) { Report(at, "a clip must be an object, got " + v.describe()); return; }
        AnimationClip clip;
        const Value* name = v.find("name");
        // A missing name is one of the few faults that drop a clip outright, as states could not
        // refer to it. A bad length, loop or interpolation falls back to a default instead.
        if (!name || !name->isString() || name->asString().empty()) { Report(at, "a clip needs a \"name\""); return; }
        clip.name = name->asString();
        std::string where = "clip " + Quoted(clip.name);
        static const std::set<std::string> known = {"name", "length", "loop", "interpolation", "tracks"};
        for (auto& [k, val] : v.members())
            if (!known.count(k)) Report(where, "unknown key " + Quoted(k) + " (a clip has name, length, loop, interpolation, tracks)");
        // Read before the tracks, because ReadCurve checks key times against clip.length. On a bad
        // or missing value the length AnimationClip starts with is kept.
        if (const Value* len = v.find("length")) {
            if (len->isNumber() && len->asNumber() > 0 && std::isfinite(len->asNumber())) clip.length = float(len->asNumber());
            else Report(where, "\"length\" must be a number of seconds above 0, got " + len->describe() + "; using 1");
        } else {
            Report(where, "needs a \"length\" in seconds; using 1");
        }
        if (const Value* loop = v.find("loop")) {
            if (loop->isBool()) clip.loop = loop->asBool();
            else Report(where, "\"loop\" must be true or false");
        }
        // Not stored on the clip: it is handed to ReadTrack as the starting value, which a track
        // can override with its own "interpolation".
        ClipInterpolation interp = ClipInterpolation::Linear;
        if (const Value* i = v.find("interpolation")) ReadInterpolation(*i, interp, where);
        if (const Value* tracks = v.find("tracks")) {
            if (!tracks->isObject()) Report(where, "\"tracks\" must be an object of bone: {position, rotation, scale}");
            else
                for (auto& [bone, t] : tracks->members()) ReadTrack(clip, bone, t, interp, where);
        }
        // A controller's own clip replaces a library clip of that name; two of one file clash.
        int existing = c_.FindClip(clip.name);
        // ownClips_ limits the replacement to one per name. If the library has "Run" and the
        // controller lists "Run" twice, the first takes the library clip's place and the second
        // falls through to the clash report below.
        if (existing >= 0 && !libraryClip_ && libraryNames_.count(clip.name) && !ownClips_.count(clip.name)) {
            ownClips_.insert(clip.name);
            // Replaced in place, so the name stays unique and the positions of the other clips do
            // not move.
            c_.clips_[existing] = std::move(clip);
            return;
        }
        // The clip already stored is kept and the later one is dropped.
        if (existing >= 0) {
            Report(where, "a second clip of that name (clip names must be unique)");
            return;
        }
        if (!libraryClip_) ownClips_.insert(clip.name);
        c_.clips_.push_back(std::move(clip));
    }

    // A bad value leaves out untouched, so a track keeps what it took from its clip and a clip
    // stays linear.
    void ReadInterpolation(const Value& v, ClipInterpolation& out, const std::string& where) {
        if (v.isString() && v.asString() == "linear") out = ClipInterpolation::Linear;
        else if (v.isString() && v.asString() == "smooth") out = ClipInterpolation::Smooth;
        else Report(where, "\"interpolation\" must be \"linear\" or \"smooth\", got " + v.describe());
    }

    void ReadTrack(AnimationClip& clip, const std::string& bone, const Value& v, ClipInterpolation interp, const std::string& clipWhere) {
        std::string where = clipWhere + ", track " + Quoted(bone);
        if (!v.isObject()) { Report(where, "a track must be an object with position, rotation and/or scale keys"); return; }
        BoneTrack t;
        t.bone = bone;
        t.interpolation = interp;
        // Remembered so that an empty track gets its own "has no keys" line solely when nothing
        // was reported while reading its members; otherwise the real cause is already in the list.
        std::size_t before = reports_.size();
        for (auto& [k, val] : v.members()) {
            if (k == "position") ReadCurve(val, t.position, clip.length, where + " position");
            else if (k == "rotation") {
                // The follow-up step runs on the finished curve, after ReadCurve has dropped the
                // faulty keys.
                ReadCurve(val, t.rotation, clip.length, where + " rotation");
                t.rotation.KeepKeyRotations();
            }
            else if (k == "scale") ReadCurve(val, t.scale, clip.length, where + " scale");
            else if (k == "interpolation") ReadInterpolation(val, t.interpolation, where);
            else Report(where, "unknown key " + Quoted(k) + " (a track has position, rotation, scale, interpolation)");
        }
        // One curve with a usable key is enough to keep the track; the other curves may be empty.
        if (t.position.empty() && t.rotation.empty() && t.scale.empty()) {
            if (reports_.size() == before) Report(where, "has no keys");
            return;
        }
        // The first track of a bone stays and a later one is dropped, so a bone has at most one
        // track per clip.
        for (auto& other : clip.tracks)
            if (other.bone == bone) { Report(where, "the bone has two tracks in this clip"); return; }
        clip.tracks.push_back(std::move(t));
    }

    void ReadCurve(const Value& v, ClipCurve& curve, float length, const std::string& where) {
        // Faulty keys are skipped one by one and the rest of the curve is kept. A curve can still
        // end up empty, which ReadTrack checks for.
        if (!v.isArray() || v.items().empty()) { Report(where, "keys must be a non-empty list of [time, [x, y, z]]"); return; }
        for (std::size_t i = 0; i < v.items().size(); ++i) {
            const Value& k = v.items()[i];
            auto at = [&] { return where + " key " + std::to_string(i); };  // built only for a report
            // The order of the tests matters: the size is known to be 2 before items 0 and 1 are
            // touched, and item 1 is known to be an array before its length is asked for.
            if (!k.isArray() || k.items().size() != 2 || !k.items()[0].isNumber() || !k.items()[1].isArray() ||
                k.items()[1].items().size() != 3) {
                Report(at(), "a key must be [time, [x, y, z]], got " + k.describe());
                continue;
            }
            float vals[3];
            bool ok = true;
            for (int j = 0; j < 3; ++j) {
                const Value& n = k.items()[1].items()[j];
                // ok stays false once a value fails, so later values are set to 0 rather than
                // converted. They are not used, as the whole key is dropped below.
                ok &= n.isNumber() && std::isfinite(n.asNumber());
                vals[j] = ok ? float(n.asNumber()) : 0.f;
            }
            if (!ok) { Report(at(), "values must be numbers"); continue; }
            float time = float(k.items()[0].asNumber());
            // Written as a negated range so that NaN is refused too, since it fails both
            // comparisons. The small tolerance lets in rounding at the end: with length 1, a key
            // at 1.00005 is accepted and one at 1.01 is not.
            if (!(time >= 0.f && time <= length + 1e-4f)) {
                Report(at(), "time " + Num(time) + " is outside the clip (0 to " + Num(length) + " s)");
                continue;
            }
            // Compared with the last key kept, not the last one read. In a clip of length 1 with
            // times 0, 5, 0.5, the 5 is dropped as out of range and 0.5 is still accepted after 0.
            // An equal time is refused as well.
            if (!curve.keys.empty() && time <= curve.keys.back().time) {
                Report(at(), "keys must come in increasing time");
                continue;
            }
            // The min pulls a time accepted through the tolerance back to the clip's end, so no
            // stored key lies beyond length.
            curve.keys.push_back({std::min(time, length), {vals[0], vals[1], vals[2]}});
        }
    }

    void AssignSlots() {
        // Builds one bone table for the whole controller, in order of first appearance, so the
        // same bone has the same slot in every clip. Clip one with Hips and Spine gives slots 0
        // and 1; Hips in clip two gets 0 again.
        for (auto& clip : c_.clips_)
            for (auto& t : clip.tracks) {
                auto it = std::find(c_.bones_.begin(), c_.bones_.end(), t.bone);
                // For a new bone, it is end(), so the difference equals the current size, which is
                // the index push_back is about to fill. The slot is computed first because
                // push_back may invalidate it.
                t.slot = int(it - c_.bones_.begin());
                if (it == c_.bones_.end()) c_.bones_.push_back(t.bone);
            }
    }

    // ---- parameters ---------------------------------------------------------------------

    void ReadParameters(const Value& v) {
        if (!v.isArray()) { Report("parameters", "must be a list, got " + v.describe()); return; }
        for (std::size_t i = 0; i < v.items().size(); ++i) {
            const Value& p = v.items()[i];
            std::string at = "parameters[" + std::to_string(i) + "]";
            if (!p.isObject()) { Report(at, "a parameter must be an object with name, type, default"); continue; }
            const Value* name = p.find("name");
            if (!name || !name->isString() || name->asString().empty()) { Report(at, "a parameter needs a \"name\""); continue; }
            AnimatorParameter ap;
            ap.name = name->asString();
            // From here on reports use the name, which is easier to find in a file than a list
            // position.
            at = "parameter " + Quoted(ap.name);
            for (auto& [k, val] : p.members())
                if (k != "name" && k != "type" && k != "default") Report(at, "unknown key " + Quoted(k) + " (a parameter has name, type, default)");
            const Value* type = p.find("type");
            std::string t = type && type->isString() ? type->asString() : "";
            // Makes the type case-insensitive, so "Float" works. The unsigned char matters:
            // std::tolower is undefined for negative char values, which non-ASCII bytes can be.
            std::transform(t.begin(), t.end(), t.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
            // A parameter of unknown type is left out, so conditions that use it are then reported
            // as well and their transitions dropped.
            if (t == "float") ap.type = AnimParamType::Float;
            else if (t == "int" || t == "integer") ap.type = AnimParamType::Int;
            else if (t == "bool") ap.type = AnimParamType::Bool;
            else if (t == "trigger") ap.type = AnimParamType::Trigger;
            else { Report(at, "\"type\" must be float, int, bool or trigger, got " + Shown(type)); continue; }
            // A wrong default is reported but the parameter is kept with the value it started
            // with, because dropping it would also take down the transitions that test it.
            if (const Value* d = p.find("default")) {
                bool ok = true;
                switch (ap.type) {
                    case AnimParamType::Float:
                        ok = d->isNumber() && std::isfinite(d->asNumber());
                        if (ok) ap.defaultFloat = float(d->asNumber());
                        break;
                    case AnimParamType::Int:
                        // 3 and 3.0 are accepted, 2.5 is refused rather than rounded.
                        ok = d->isNumber() && IsWhole(d->asNumber());
                        if (ok) ap.defaultInt = int(d->asNumber());
                        break;
                    // Covers Bool and Trigger, which both take true or false.
                    default:
                        ok = d->isBool();
                        if (ok) ap.defaultBool = d->asBool();
                        break;
                }
                if (!ok) Report(at, std::string("default must be a ") + (ap.type == AnimParamType::Int ? "whole number" : ap.type == AnimParamType::Float ? "number" : "true or false") + " for a " + TypeWord(ap.type) + ", got " + d->describe());
            }
            // Checked last, so a repeated declaration still gets reports on its own type and
            // default. The first declaration stays in force.
            if (c_.parameterIndex_.count(ap.name)) { Report(at, "declared twice"); continue; }
            // The size before the push is the index the parameter is about to get. This has to
            // come before the next line, which both grows the list and moves the name out of ap.
            c_.parameterIndex_[ap.name] = int(c_.parameters_.size());
            c_.parameters_.push_back(std::move(ap));
        }
    }

    // ---- layers, states, transitions ----------------------------------------------------

    void ReadLayer(const Value& v, int index) {
        std::string at = "layers[" + std::to_string(index) + "]";
        AnimatorLayer layer;
        // A fallback from the position in the file: an unnamed second layer becomes "Layer 1".
        layer.name = "Layer " + std::to_string(index);
        if (!v.isObject()) {
            Report(at, "a layer must be an object, got " + v.describe() + " (kept empty so later layer indices hold)");
            c_.layers_.push_back(std::move(layer));
            return;
        }
        if (const Value* n = v.find("name")) {
            if (n->isString() && !n->asString().empty()) layer.name = n->asString();
            else Report(at, "\"name\" must be a non-empty string");
        }
        at = "layer " + Quoted(layer.name);
        // Reported but kept, since dropping it would shift the layers after it. This layer is
        // added at the end of the function, so it cannot match itself here.
        if (c_.FindLayer(layer.name) >= 0) Report(at, "a second layer of that name (GetLayerIndex finds the first)");
        static const std::set<std::string> known = {"name", "weight", "ikPass", "defaultState", "states", "transitions"};
        for (auto& [k, val] : v.members())
            if (!known.count(k)) Report(at, "unknown key " + Quoted(k) + " (a layer has name, weight, ikPass, defaultState, states, transitions)");
        if (const Value* w = v.find("weight")) {
            if (w->isNumber() && w->asNumber() >= 0 && w->asNumber() <= 1) layer.defaultWeight = float(w->asNumber());
            else Report(at, "\"weight\" must be a number from 0 to 1, got " + w->describe());
        }
        // Comes after "weight" is read so that it overrides it: the base layer has full weight
        // whatever the file says.
        if (index == 0) layer.defaultWeight = 1.f;
        if (const Value* ik = v.find("ikPass")) {
            if (ik->isBool()) layer.ikPass = ik->asBool();
            else Report(at, "\"ikPass\" must be true or false");
        }
        // States go before defaultState and the transitions, which both look states up by name.
        if (const Value* states = v.find("states")) {
            if (!states->isArray()) Report(at, "\"states\" must be a list");
            else
                for (std::size_t i = 0; i < states->items().size(); ++i) ReadState(layer, states->items()[i], at + ", states[" + std::to_string(i) + "]");
        }
        // The fallback is the first state kept, not the first one listed: if states[0] was
        // dropped, states[1] takes index 0. A layer without states gets -1.
        layer.defaultState = layer.states.empty() ? -1 : 0;
        if (layer.states.empty()) Report(at, "a layer needs at least one state in \"states\" (this one plays nothing)");
        if (const Value* d = v.find("defaultState")) {
            int s = d->isString() ? layer.FindState(d->asString()) : -1;
            if (s >= 0) layer.defaultState = s;
            else Report(at, "\"defaultState\" " + Shown(d) + " is not a state of this layer" + (layer.states.empty() ? "" : "; starting in " + Quoted(layer.states[0].name)));
        }
        // A rejected transition is left out of layer.transitions, so indices there can differ from
        // the positions used in reports.
        if (const Value* ts = v.find("transitions")) {
            if (!ts->isArray()) Report(at, "\"transitions\" must be a list");
            else
                for (std::size_t i = 0; i < ts->items().size(); ++i) ReadTransition(layer, ts->items()[i], at, int(i));
        }
        c_.layers_.push_back(std::move(layer));
    }

    void ReadState(AnimatorLayer& layer, const Value& v, const std::string& at0) {
        if (!v.isObject()) { Report(at0, "a state must be an object, got " + v.describe()); return; }
        const Value* n = v.find("name");
        if (!n || !n->isString() || n->asString().empty()) { Report(at0, "a state needs a \"name\""); return; }
        AnimatorState s;
        s.name = n->asString();
        // Swaps the position for the name: layer "Base", states[2] turns into layer "Base", state
        // "Run".
        std::string at = at0.substr(0, at0.find(", states[")) + ", state " + Quoted(s.name);
        // The first state of the name stays, which keeps FindState unambiguous within a layer.
        if (layer.FindState(s.name) >= 0) { Report(at, "a second state of that name in the layer"); return; }
        static const std::set<std::string> known = {"name", "clip", "speed", "loop", "speedParameter", "events", "tag"};
        for (auto& [k, val] : v.members())
            if (!known.count(k)) Report(at, "unknown key " + Quoted(k) + " (a state has name, clip, speed, loop, speedParameter, events, tag)");
        // Without a clip, or with null, the state is empty on purpose and nothing is reported. An
        // unknown name is reported and leaves -1, but the state is kept so that transitions to and
        // from it still resolve.
        if (const Value* clip = v.find("clip"); clip && !clip->isNull()) {
            if (!clip->isString()) Report(at, "\"clip\" must be a clip name or null");
            else if ((s.clip = c_.FindClip(clip->asString())) < 0) Report(at, "no clip " + Quoted(clip->asString()) + " (the state plays nothing)");
        }
        // The clip's own loop flag is the default, and the "loop" key below overrides it. The
        // index test comes first because -1 must not be used on clips_.
        s.loop = s.clip >= 0 && c_.clips_[s.clip].loop;
        if (const Value* loop = v.find("loop")) {
            if (loop->isBool()) s.loop = loop->asBool();
            else Report(at, "\"loop\" must be true or false");
        }
        if (const Value* sp = v.find("speed")) {
            // Zero and negative speeds are accepted; the value just has to be finite.
            if (sp->isNumber() && std::isfinite(sp->asNumber())) s.speed = float(sp->asNumber());
            else Report(at, "\"speed\" must be a number, got " + sp->describe());
        }
        // Stored as an index into parameters_, and solely for a float parameter. In the other
        // cases the field keeps its initial value and the state is still added.
        if (const Value* sp = v.find("speedParameter"); sp && !sp->isNull()) {
            int p = sp->isString() ? c_.FindParameter(sp->asString()) : -1;
            if (p < 0) Report(at, "\"speedParameter\" " + Shown(sp) + " is not a parameter");
            else if (c_.parameters_[p].type != AnimParamType::Float) Report(at, "\"speedParameter\" " + Quoted(sp->asString()) + " must be a float parameter");
            else s.speedParameter = p;
        }
        if (const Value* tag = v.find("tag")) {
            if (tag->isString()) s.tag = tag->asString();
            else Report(at, "\"tag\" must be a string");
        }
        if (const Value* ev = v.find("events")) {
            if (!ev->isArray()) Report(at, "\"events\" must be a list");
            else
                for (std::size_t i = 0; i < ev->items().size(); ++i) ReadEvent(s, ev->items()[i], at + ", events[" + std::to_string(i) + "]");
            // Puts the events in order of time, however the file lists them. The stable sort keeps
            // events of equal time in file order.
            std::stable_sort(s.events.begin(), s.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
        }
        layer.states.push_back(std::move(s));
    }

    void ReadEvent(AnimatorState& s, const Value& v, const std::string& at) {
        if (!v.isObject()) { Report(at, "an event must be {time, function, arg}"); return; }
        AnimationEventInfo e;
        for (auto& [k, val] : v.members())
            if (k != "time" && k != "function" && k != "arg") Report(at, "unknown key " + Quoted(k) + " (an event has time, function, arg)");
        const Value* t = v.find("time");
        // Time is a fraction of the state's length, not seconds: 0.5 is halfway. An event without
        // a valid time or function is dropped, while the state keeps its others.
        if (!t || !t->isNumber() || t->asNumber() < 0 || t->asNumber() > 1) { Report(at, "\"time\" must be a normalized time from 0 to 1"); return; }
        e.time = float(t->asNumber());
        const Value* f = v.find("function");
        if (!f || !f->isString() || f->asString().empty()) { Report(at, "\"function\" must name an operation"); return; }
        e.function = f->asString();
        // A number's type is chosen by its value: 3 and 3.0 become an int, 2.5 stays a
        // floating-point number, and so does 3e9, which is beyond the IsWhole limit. Null counts
        // as no argument.
        if (const Value* a = v.find("arg"); a && !a->isNull()) {
            if (a->isBool()) e.arg = Arg(a->asBool());
            else if (a->isString()) e.arg = Arg(a->asString());
            else if (a->isNumber() && IsWhole(a->asNumber())) e.arg = Arg(int(a->asNumber()));
            else if (a->isNumber()) e.arg = Arg(a->asNumber());
            else { Report(at, "\"arg\" must be a number, bool or string, got " + a->describe()); return; }
        }
        s.events.push_back(std::move(e));
    }

    void ReadTransition(AnimatorLayer& layer, const Value& v, const std::string& layerAt, int index) {
        std::string at = layerAt + ", transitions[" + std::to_string(index) + "]";
        if (!v.isObject()) { Report(at, "a transition must be an object, got " + v.describe()); return; }
        AnimatorTransition t;
        const Value* from = v.find("from");
        const Value* to = v.find("to");
        std::string fromName = from && from->isString() ? from->asString() : "?";
        std::string toName = to && to->isString() ? to->asString() : "?";
        at = layerAt + ", transition " + fromName + " -> " + toName;
        static const std::set<std::string> known = {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "offset", "canTransitionToSelf"};
        for (auto& [k, val] : v.members())
            if (!known.count(k)) Report(at, "unknown key " + Quoted(k) + " (a transition has from, to, conditions, hasExitTime, exitTime, duration, offset, canTransitionToSelf)");
        // Collects failures instead of returning at once, so one load reports every problem of the
        // transition. Once it is false the transition is dropped; unlike a state, it is not kept
        // with defaults, since it could then fire at the wrong moment.
        bool ok = true;
        // A source of -1 means any state. A failed FindState also yields -1, so ok must be cleared
        // in that case, or a misspelt source would turn into an "Any" transition.
        if (fromName == "Any") t.from = -1;
        else if ((t.from = layer.FindState(fromName)) < 0) { Report(at, "\"from\" " + Shown(from) + " is neither \"Any\" nor a state of the layer"); ok = false; }
        if ((t.to = layer.FindState(toName)) < 0) { Report(at, "\"to\" " + Shown(to) + " is not a state of the layer"); ok = false; }
        // An absent key leaves out at its initial value. A very large hi stands for "no upper
        // limit" and changes the wording: exitTime reports "from 0 up", offset "from 0 to 1".
        auto readNumber = [&](const char* key, float& out, float lo, float hi) {
            if (const Value* n = v.find(key)) {
                if (n->isNumber() && n->asNumber() >= lo && n->asNumber() <= hi) out = float(n->asNumber());
                else { Report(at, Quoted(key) + " must be a number from " + Num(lo) + (hi > 1e8 ? " up" : " to " + Num(hi)) + ", got " + n->describe()); ok = false; }
            }
        };
        auto readBool = [&](const char* key, bool& out) {
            if (const Value* b = v.find(key)) {
                if (b->isBool()) out = b->asBool();
                else { Report(at, Quoted(key) + " must be true or false"); ok = false; }
            }
        };
        readBool("hasExitTime", t.hasExitTime);
        readBool("canTransitionToSelf", t.canTransitionToSelf);
        readNumber("exitTime", t.exitTime, 0.f, 1e9f);
        readNumber("duration", t.duration, 0.f, 1e9f);
        readNumber("offset", t.offset, 0.f, 1.f);
        // Giving an exit time alone is taken as wanting one, while an explicit "hasExitTime":
        // false is respected. This has to come before the check for transitions with neither
        // conditions nor exit time.
        if (v.find("exitTime") && !v.find("hasExitTime")) t.hasExitTime = true;
        if (const Value* cs = v.find("conditions")) {
            if (!cs->isArray()) { Report(at, "\"conditions\" must be a list"); ok = false; }
            else
                for (std::size_t i = 0; i < cs->items().size(); ++i) ok &= ReadCondition(t, cs->items()[i], at + ", condition " + std::to_string(i));
        }
        // Asked only while ok holds: if the conditions were rejected above, the list may be empty
        // for that reason, and a second report would mislead.
        if (ok && t.conditions.empty() && !t.hasExitTime) {
            Report(at, "has neither conditions nor an exit time, so it would fire every frame; give it one of them");
            ok = false;
        }
        // An exit time by itself passes the previous check but is not enough for an "Any" source.
        if (ok && t.from == -1 && t.conditions.empty()) {
            Report(at, "an \"Any\" transition needs conditions");
            ok = false;
        }
        if (ok) layer.transitions.push_back(std::move(t));
    }

    bool ReadCondition(AnimatorTransition& t, const Value& v, const std::string& at) {
        if (!v.isObject()) { Report(at, "a condition must be {param, mode, threshold}"); return false; }
        for (auto& [k, val] : v.members())
            if (k != "param" && k != "mode" && k != "threshold") Report(at, "unknown key " + Quoted(k) + " (a condition has param, mode, threshold)");
        AnimatorCondition c;
        const Value* p = v.find("param");
        // A missing or non-string name is handled like an unknown one. The index check must come
        // before parameters_ is accessed below.
        c.parameter = p && p->isString() ? c_.FindParameter(p->asString()) : -1;
        if (c.parameter < 0) { Report(at, "no parameter " + Shown(p)); return false; }
        const AnimatorParameter& param = c_.parameters_[c.parameter];
        // Mode names are matched exactly, including case, unlike parameter types.
        static const std::map<std::string, AnimatorConditionMode> modes = {
            {"If", AnimatorConditionMode::If}, {"IfNot", AnimatorConditionMode::IfNot},
            {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
            {"Equals", AnimatorConditionMode::Equals}, {"NotEqual", AnimatorConditionMode::NotEqual}};
        const Value* m = v.find("mode");
        auto it = m && m->isString() ? modes.find(m->asString()) : modes.end();
        if (it == modes.end()) { Report(at, "\"mode\" must be If, IfNot, Greater, Less, Equals or NotEqual, got " + Shown(m)); return false; }
        c.mode = it->second;
        using T = AnimParamType;
        // Which modes suit which type: a float takes Greater and Less, an int these plus Equals
        // and NotEqual, a bool If and IfNot, a trigger just If. So "Equals" on a float parameter
        // is refused, and the transition goes with it.
        bool fits = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: fits = param.type == T::Bool || param.type == T::Trigger; break;
            case AnimatorConditionMode::IfNot: fits = param.type == T::Bool; break;
            case AnimatorConditionMode::Greater:
            case AnimatorConditionMode::Less: fits = param.type == T::Float || param.type == T::Int; break;
            case AnimatorConditionMode::Equals:
            case AnimatorConditionMode::NotEqual: fits = param.type == T::Int; break;
        }
        if (!fits) { Report(at, "mode " + m->asString() + " does not apply to " + TypeWord(param.type) + " parameter " + Quoted(param.name)); return false; }
        // Bools and triggers need no threshold, but one that is given still has to be a finite
        // number.
        bool needsThreshold = param.type == T::Float || param.type == T::Int;
        if (const Value* th = v.find("threshold")) {
            if (!th->isNumber() || !std::isfinite(th->asNumber())) { Report(at, "\"threshold\" must be a number"); return false; }
            c.threshold = float(th->asNumber());
        } else if (needsThreshold) {
            Report(at, "needs a \"threshold\" to compare " + Quoted(param.name) + " with");
            return false;
        }
        t.conditions.push_back(c);
        return true;
    }

    // The controller being filled; for a cached library read it is a scratch object whose clips
    // are taken afterwards.
    AnimatorController& c_;
    std::string file_;
    // Belongs to the caller and is only appended to, so lines already in it stay.
    std::vector<std::string>& reports_;
    std::filesystem::path clipsDir_;
    // Set by ReadLibraryClips; while it is set, ownClips_ stays empty.
    bool libraryClip_ = false;
    // Together they decide in ReadClip whether a repeated name is a replacement or a clash: names
    // that came from "clipsFrom", and names the controller has defined itself.
    std::set<std::string> ownClips_, libraryNames_;
};

// ---- loading and the cache ----------------------------------------------------------------

namespace {

// Guards g_libraries. It is held for the lookup and the store, not while a file is parsed, so a
// slow read does not block other threads.
std::mutex g_libraryMutex;
struct CachedLibrary {
    // Time and size must both match for the entry to be reused, so an edit that changes either one
    // causes a new read.
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    // Shared and const: a reader still using an old library keeps it alive after the entry is
    // replaced or the cache cleared.
    std::shared_ptr<const ClipLibrary> library;
};
std::map<std::string, CachedLibrary> g_libraries;  // by file path

// Every controller of a body reads the same library (the humanoid's clips): it is parsed once
// a run, and again only when the file changed on disk since.
std::shared_ptr<const ClipLibrary> ReadClipLibrary(const std::filesystem::path& file, const std::string& shownName,
                                                   const std::filesystem::path& clipsDir) {
    // Normalised so that different spellings of one path, such as "a/./b" and "a/b", share an
    // entry.
    const std::string key = file.lexically_normal().string();
    // Set when the time or the size cannot be read. The cache is then bypassed in both directions,
    // as there is no reliable stamp to compare or store.
    std::error_code ec;
    // The stamp is taken before the file is parsed. If the file changes during the read, the older
    // stamp is stored, the next call sees a mismatch and the file is read again.
    const auto written = std::filesystem::last_write_time(file, ec);
    const std::uintmax_t size = ec ? 0 : std::filesystem::file_size(file, ec);
    {
        std::lock_guard lock(g_libraryMutex);
        if (auto it = g_libraries.find(key); !ec && it != g_libraries.end() && it->second.written == written && it->second.size == size)
            return it->second.library;
    }
    auto lib = std::make_shared<ClipLibrary>();
    Value doc;
    if (!ReadJsonFile(file, doc, lib->readError)) {
        // ReadClipsFrom recognises failure by a non-empty readError, so a failure without a
        // message must be given one.
        if (lib->readError.empty()) lib->readError = "cannot be read";
        return lib;  // not kept: the next read tries the file again
    }
    // The reader can only fill a controller, so a temporary one receives the clips. Its reports go
    // into the library itself and are repeated for each controller that uses it.
    AnimatorController scratch;
    ControllerReader r(scratch, shownName, lib->reports, clipsDir);
    r.ReadLibraryClips(doc);
    lib->clips = scratch.clips();
    if (!ec) {
        std::lock_guard lock(g_libraryMutex);
        g_libraries[key] = {written, size, lib};
    }
    return lib;
}

// Prefers the assets folder of the current World, and falls back to the folder fixed at build time
// when there is none, as in a tool that runs without a world.
std::filesystem::path DefaultClipsDir() {
    if (World* w = World::TryCurrent()) return w->assetsDir() / "animators";
    return std::filesystem::path(VORNEK_ASSETS_DIR) / "animators";
}

// Guards g_cache. Unlike libraries, cached controllers are not compared with the disk: an edited
// controller, or an edited library whose clips it has copied, takes effect after ClearCache.
std::mutex g_cacheMutex;
std::map<std::string, std::shared_ptr<AnimatorController>> g_cache;  // by file path

/// "animators/player", "player" or "animators/player.json" → "animators/player.json".
std::string NormalisedAssetPath(std::string p) {
    // Subfolders are kept: "characters/player" becomes "animators/characters/player.json". Load
    // relies on the ".json" ending when it cuts five characters off.
    if (!p.ends_with(".json")) p += ".json";
    if (!p.starts_with("animators/")) p = "animators/" + p;
    return p;
}

std::shared_ptr<AnimatorController> LoadFile(const std::filesystem::path& file, const std::string& shownName,
                                             std::vector<std::string>& reports, bool& isLibrary) {
    // A null result has two meanings, told apart by isLibrary: the file failed to load, or it is a
    // clip library, which is checked but yields no controller.
    Value doc;
    std::string err;
    isLibrary = false;
    if (!ReadJsonFile(file, doc, err)) {
        reports.push_back("ANIM: " + shownName + ": " + err);
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    ControllerReader r(*c, shownName, reports, file.parent_path());
    // The content decides, not the name: clips without layers make a library. A file with neither
    // goes on to ReadController, which reports the missing layers.
    if (doc.isObject() && !doc.find("layers") && doc.find("clips")) {
        isLibrary = true;
        r.ReadLibrary(doc);
        return nullptr;
    }
    // When reading fails, the partly filled controller is released here and the reports remain.
    return r.ReadController(doc) ? c : nullptr;
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromValue(const Value& v, const std::string& name,
                                                                  std::vector<std::string>& reports,
                                                                  const std::filesystem::path& clipsDir) {
    // Builds a new object on each call and leaves both the cache and path_ alone, so such a
    // controller has no path to be saved under.
    auto c = std::make_shared<AnimatorController>();
    c->name_ = name;
    ControllerReader r(*c, name, reports, clipsDir.empty() ? DefaultClipsDir() : clipsDir);
    return r.ReadController(v) ? c : nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& assetPath, std::vector<std::string>* reports) {
    std::vector<std::string> lines;
    std::shared_ptr<AnimatorController> out;
    if (!SafeRelative(assetPath)) {
        lines.push_back("ANIM: controller path " + Quoted(assetPath) + " must be relative to the assets folder, without \"..\"");
    } else {
        std::string rel = NormalisedAssetPath(assetPath);
        World* w = World::TryCurrent();
        std::filesystem::path file = (w ? w->assetsDir() : std::filesystem::path(VORNEK_ASSETS_DIR)) / rel;
        std::string key = file.lexically_normal().string();
        {
            // A hit returns at once, before the reporting loop, so content problems are told at
            // the first load and not repeated. Callers of the same path share one object.
            std::lock_guard lock(g_cacheMutex);
            if (auto it = g_cache.find(key); it != g_cache.end()) return it->second;
        }
        bool isLibrary = false;
        out = LoadFile(file, rel, lines, isLibrary);
        // LoadFile returned null without calling this an error, so the reason is added here.
        if (isLibrary) lines.push_back("ANIM: " + rel + ": is a clip library (no \"layers\"), not a controller");
        // Failures are not cached, so the next call tries the file again. The name and path are
        // set before the controller enters the cache, where other threads can find it:
        // "animators/player.json" gives name "player" and path "animators/player".
        if (out) {
            out->name_ = std::filesystem::path(rel).stem().string();
            out->path_ = rel.substr(0, rel.size() - 5);
            std::lock_guard lock(g_cacheMutex);
            g_cache[key] = out;
        }
    }
    // The caller's list takes the lines if there is one; otherwise they go to the error log, so
    // problems are not lost.
    for (auto& l : lines) {
        if (reports) reports->push_back(l);
        else Log::Error(l);
    }
    return out;
}

void AnimatorController::ClearCache() {
    {
        // The inner block releases this lock before the next one is taken, so the two are not held
        // together. Controllers still in use live on through their shared pointers, but a later
        // Load of the same path returns a different object.
        std::lock_guard lock(g_libraryMutex);
        g_libraries.clear();
    }
    std::lock_guard lock(g_cacheMutex);
    g_cache.clear();
}

bool CheckAnimatorFile(const std::filesystem::path& file, std::vector<std::string>& reports) {
    // The result depends on lines added by this call, so a list that already holds reports from
    // other files can be passed in.
    std::size_t before = reports.size();
    std::string shown = file.parent_path().filename() == "animators" ? "animators/" + file.filename().string() : file.string();
    bool isLibrary = false;
    // Goes past the controller cache, so the file is parsed anew. A valid clip library counts as a
    // pass although it gives no controller.
    auto c = LoadFile(file, shown, reports, isLibrary);
    // Makes sure a controller that failed without a message is not taken for a good file, since
    // the return value just counts lines.
    if (!c && !isLibrary && reports.size() == before) reports.push_back("ANIM: " + shown + ": did not load");
    return reports.size() == before;
}

// ---- scene-file field -----------------------------------------------------------------------

bool FieldTraits<std::shared_ptr<AnimatorController>>::Read(const Value& v, std::shared_ptr<AnimatorController>& out, LoadContext& ctx) {
    // Cleared first, so a failed read leaves no controller instead of the previous one. Null in
    // the file is a valid way to say "none".
    out.reset();
    if (v.isNull()) return true;
    // Gathered locally instead of being logged by Load, so that the field name can be put in front
    // of each line.
    std::vector<std::string> reports;
    if (v.isString()) {
        out = AnimatorController::Load(v.asString(), &reports);
    } else if (v.isObject()) {
        out = AnimatorController::FromValue(v, "inline controller in " + ctx.where, reports);
    } else {
        ctx.Report(ctx.where + ": expected a controller path such as \"animators/soldier\", an inline controller object or null, got " + v.describe());
        return false;
    }
    // The loader adds the scene and object; the field name says what the line is about.
    for (auto& r : reports) ctx.Report(ctx.where + ": " + (r.starts_with("ANIM: ") ? r.substr(6) : r));
    // True even when problems were reported, as long as a controller came out.
    return out != nullptr;
}

Value FieldTraits<std::shared_ptr<AnimatorController>>::Write(const std::shared_ptr<AnimatorController>& c) {
    // Writes the path without its extension, a form Load accepts, so a controller loaded from a
    // file is found again when the scene is read back.
    return c && !c->path().empty() ? Value(c->path()) : Value();
}

}  // namespace vk
