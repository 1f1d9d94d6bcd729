// The developer inspector. Field editing goes through each component's reflection list: a
// field is written out as a Value, edited as that Value, and read back through the same
// reader scene files use, so the inspector can never set a value a scene could not.
#include "platform/render/Inspector.h"

#include <imgui.h>         // Required for: the inspector's widgets
#include <imgui_stdlib.h>  // Required for: ImGui::InputText on std::string

#include <algorithm>
#include <cctype>
#include <deque>
#include <string>

#include "platform/object/Entity.h"
#include "platform/render/DebugDraw.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace vk {

namespace {

constexpr std::size_t kLogLines = 500;

// Reads an edited value back. References ("#name") resolve against the loaded scenes at
// once, as there is no file to wait for; other problems are kept for the status line.
class EditContext : public LoadContext {
public:
    // Empty means nothing was reported. Components makes a new context for each edit, so a message
    // from an earlier edit cannot be mistaken for this one's.
    std::string report;
    void Report(const std::string& message) override { report = message; }
    // Calls `assign` before returning instead of queueing it, so a reference that does not fit is
    // already in `report` when the field's read returns.
    void DeferReference(const std::string& id, std::function<bool(Object*, std::string&)> assign) override {
        Entity* target = Entity::Find(id);
        std::string why;
        if (!target) { report = "no active object named '" + id + "'"; return; }
        if (!assign(target, why)) report = why;
    }
    // The status line shows one message, so only the first report is kept. The entity is returned
    // even when there were reports.
    Entity* LoadPrefab(const std::string& path) override {
        std::vector<std::string> reports;
        Entity* go = World::Current().LoadPrefab(path, &reports);
        if (!reports.empty()) report = reports.front();
        return go;
    }
};

// A type name decides alone when there is one. The label counts only for nested values, which
// EditValue passes with an empty type: a member "startColor" matches, a typed field of that name
// needs the type Color.
bool LooksLikeColour(const std::string& typeName, const std::string& label) {
    if (typeName == "Color") return true;
    std::string l = label;
    std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return typeName.empty() && l.find("color") != std::string::npos;
}

// An empty array gives false, so it is shown as an empty tree node and not as a number row.
bool AllNumbers(const Value& v) {
    if (!v.isArray() || v.items().empty()) return false;
    for (const Value& i : v.items())
        if (!i.isNumber()) return false;
    return true;
}

// One widget for a value; true when the user changed it.
bool EditValue(const std::string& label, const std::string& typeName, Value& v) {
    // The widget works on a local copy and `v` is replaced only on a change. Arrays and objects
    // recurse and edit their elements in place, so the caller always gets the whole value back.
    switch (v.kind()) {
        case Value::Kind::Bool: {
            bool b = v.asBool();
            if (ImGui::Checkbox(label.c_str(), &b)) { v = Value(b); return true; }
            return false;
        }
        case Value::Kind::Number: {
            // Only top-level fields carry a type name, so a number inside an array or object is
            // edited as a float. At 0.2 per pixel, a drag of five pixels changes the integer by
            // one.
            if (typeName == "int") {
                int i = int(v.asNumber());
                if (ImGui::DragInt(label.c_str(), &i, 0.2f)) { v = Value(i); return true; }
                return false;
            }
            float f = float(v.asNumber());
            // Equal minimum and maximum (0 and 0) mean no limits to ImGui.
            if (ImGui::DragFloat(label.c_str(), &f, 0.05f, 0.f, 0.f, "%.3f")) { v = Value(f); return true; }
            return false;
        }
        case Value::Kind::String: {
            std::string s = v.asString();
            // Applied on Enter, so a half-typed enum name or reference is not read back.
            if (ImGui::InputText(label.c_str(), &s, ImGuiInputTextFlags_EnterReturnsTrue)) { v = Value(s); return true; }
            return false;
        }
        case Value::Kind::Null: {
            // A null has no text to start from. What is typed becomes a string value, which the
            // field's own reader then interprets; Enter on an empty box leaves the null alone.
            std::string s;
            if (ImGui::InputTextWithHint(label.c_str(), "none (\"#name\" to set)", &s, ImGuiInputTextFlags_EnterReturnsTrue) && !s.empty()) {
                v = Value(s);
                return true;
            }
            return false;
        }
        case Value::Kind::Array: {
            std::size_t n = v.items().size();
            // Two to four plain numbers fit in one row. Five numbers, or a mix such as a number
            // and a string, fall through to the tree below with one widget per element.
            if (AllNumbers(v) && n >= 2 && n <= 4) {
                float f[4] = {0, 0, 0, 1};
                for (std::size_t i = 0; i < n; ++i) f[i] = float(v.items()[i].asNumber());
                bool changed = false;
                if (LooksLikeColour(typeName, label) && n >= 3)
                    changed = n == 4 ? ImGui::ColorEdit4(label.c_str(), f) : ImGui::ColorEdit3(label.c_str(), f);
                else if (n == 2) changed = ImGui::DragFloat2(label.c_str(), f, 0.05f);
                else if (n == 3) changed = ImGui::DragFloat3(label.c_str(), f, 0.05f);
                else changed = ImGui::DragFloat4(label.c_str(), f, 0.05f);
                if (changed) {
                    // The array is rebuilt with the same count `n`, so editing one component never
                    // changes the length the field's reader sees.
                    std::vector<Value> items;
                    for (std::size_t i = 0; i < n; ++i) items.push_back(Value(f[i]));
                    v = Value::Array(std::move(items));
                }
                return changed;
            }
            bool changed = false;
            if (ImGui::TreeNode(label.c_str(), "%s [%zu]", label.c_str(), n)) {
                for (std::size_t i = 0; i < n; ++i) {
                    ImGui::PushID(int(i));
                    // `|=` evaluates the call every time. A short-circuiting `||` would stop
                    // drawing the remaining elements in the frame where one changes.
                    changed |= EditValue("[" + std::to_string(i) + "]", "", v.items()[i]);
                    ImGui::PopID();
                }
                ImGui::TreePop();
            }
            return changed;
        }
        case Value::Kind::Object: {
            bool changed = false;
            if (ImGui::TreeNodeEx(label.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                for (auto& [key, member] : v.members()) changed |= EditValue(key, "", member);
                ImGui::TreePop();
            }
            return changed;
        }
    }
    return false;
}

}  // namespace

// State that must last between frames, as the widgets are rebuilt on every Draw. The log listener
// keeps a raw pointer to this object, so its address must not change while the listener is
// registered.
struct Inspector::Impl {
    int listener = 0;
    std::deque<std::pair<LogLevel, std::string>> log;
    bool errorsOnly = false;
    bool followLog = true;
    // An instance id, 0 for none. Holding the id and not a pointer lets the object be destroyed
    // between frames without harm.
    std::uint64_t selected = 0;
    // The problem of the last field edit; the next accepted edit clears it.
    std::string status;

    // Looks the id up again on each call. An object already marked for destruction counts as gone,
    // even while it is still in the world's list.
    Entity* Selected() {
        if (!selected) return nullptr;
        for (auto& go : World::Current().objects())
            if (go->GetInstanceID() == selected && !go->IsDestroyRequested()) return go.get();
        selected = 0;  // gone: drop the selection rather than keep a dangling id
        return nullptr;
    }

    void Tree(Entity* go) {
        Transform* t = go->transform();
        // With OpenOnArrow a click on the name does not unfold the node, which leaves that click
        // free for selecting.
        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
        if (t->childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
        if (go->GetInstanceID() == selected) flags |= ImGuiTreeNodeFlags_Selected;
        // The push here and the pop below test the same condition and must stay paired. Popping
        // before the children are drawn lets each child choose its own colour.
        if (!go->activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        // The instance id serves as the widget id, so objects with equal names stay apart and
        // renaming one does not fold its node.
        bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<std::uintptr_t>(go->GetInstanceID())), flags, "%s",
                                      go->name.c_str());
        if (!go->activeInHierarchy()) ImGui::PopStyleColor();
        // Refers to the last item drawn, so it has to come before the children's rows. A click
        // that only toggles the arrow does not select.
        if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected = go->GetInstanceID();
        if (open) {
            // Copy: a child may be reparented by a script between frames, never during this loop.
            std::vector<Transform*> kids = t->children();
            for (Transform* k : kids) Tree(k->entity());
            ImGui::TreePop();
        }
    }

    void Components(Entity* go) {
        bool active = go->activeSelf();
        if (ImGui::Checkbox("##active", &active)) go->SetActive(active);
        ImGui::SameLine();
        // Name and tag are bound straight to the entity and change with each keystroke, unlike
        // reflected strings, which wait for Enter.
        ImGui::InputText("name", &go->name);
        ImGui::InputText("tag", &go->tag);
        ImGui::SliderInt("layer", &go->layer, 0, 31);
        for (auto& owned : go->components()) {
            Component* c = owned.get();
            if (c->IsDestroyRequested()) continue;
            // Keeps equal labels such as "enabled" apart between components. Every way out of the
            // loop body after this point must pop the id, including the collapsed header's
            // `continue`.
            ImGui::PushID(c);
            std::string title = c->typeName();
            if (!ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) { ImGui::PopID(); continue; }
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                bool on = b->enabled();
                if (ImGui::Checkbox("enabled", &on)) b->SetEnabled(on);
            }
            bool isTransform = false;
            if (auto* t = dynamic_cast<Transform*>(c)) {
                isTransform = true;
                // Position, rotation and scale go through the transform's setters, with rotation
                // shown in degrees. `&p.x` hands ImGui three floats, so x, y and z must lie next
                // to each other in Vec3.
                Vec3 p = t->localPosition();
                if (ImGui::DragFloat3("position", &p.x, 0.05f)) t->SetLocalPosition(p);
                Vec3 e = t->LocalEulerDegrees();
                if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) t->SetLocalEulerDegrees(e);
                Vec3 s = t->localScale();
                if (ImGui::DragFloat3("scale", &s.x, 0.02f)) t->SetLocalScale(s);
            }
            if (const TypeInfo* info = c->typeInfo()) {
                for (const FieldInfo* f : info->AllFields()) {
                    // These three already have widgets above and would otherwise appear twice.
                    if (isTransform && (f->name == "localPosition" || f->name == "localRotation" || f->name == "localScale")) continue;
                    // `v` is a temporary copy; the component changes only through `f->read`.
                    Value v = f->write(c);
                    if (EditValue(f->name, f->typeName, v)) {
                        EditContext ctx;
                        ctx.where = "field " + f->name;
                        // Both tests are needed: a read can succeed while a reference it handed to
                        // the context failed and left only a report. A refusal without a report
                        // reads like "Light.intensity: not accepted".
                        if (!f->read(c, v, ctx) || !ctx.report.empty())
                            status = title + "." + f->name + ": " + (ctx.report.empty() ? "not accepted" : ctx.report);
                        else
                            status.clear();
                    }
                }
            }
            ImGui::PopID();
        }
    }
};

Inspector::Inspector() : impl_(std::make_unique<Impl>()) {
    Impl* i = impl_.get();
    i->listener = Log::AddListener([i](LogLevel level, std::string_view line) {
        // Copies the text, as the view need not outlive the call.
        i->log.emplace_back(level, std::string(line));
        if (i->log.size() > kLogLines) i->log.pop_front();
    });
}

// Runs before `impl_` is destroyed, so no later log line can reach a freed Impl.
Inspector::~Inspector() { Log::RemoveListener(impl_->listener); }

// The id is not checked here; Selected() resets it to 0 at the next draw if no such object exists.
void Inspector::Select(std::uint64_t instanceId) { impl_->selected = instanceId; }

void Inspector::Draw(const FrameTimings& timings) {
    Impl& s = *impl_;
    ImGui::SetNextWindowPos(ImVec2(12, 12), ImGuiCond_FirstUseEver);
    ImVec2 display = ImGui::GetIO().DisplaySize;
    // Leaves 12 pixels on each side of a small screen: 320 × 240 gives 296 × 216, while 1280 × 720
    // gives the full 460 × 640. FirstUseEver keeps a size the user has set.
    ImGui::SetNextWindowSize(ImVec2(std::min(460.f, display.x - 24.f), std::min(640.f, display.y - 24.f)), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.92f);
    // ImGui wants End even when Begin returns false; tab bars and tab items are ended only when
    // their Begin returned true.
    if (!ImGui::Begin("Inspector (F1)")) { ImGui::End(); return; }
    if (ImGui::BeginTabBar("tabs")) {
        if (ImGui::BeginTabItem("Scene")) {
            ImGui::BeginChild("hierarchy", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.42f), true);
            for (auto& scene : World::Current().scenes()) {
                if (!scene->isLoaded()) continue;
                // The handle keeps two loaded scenes of the same name apart.
                ImGui::PushID(scene->handle());
                if (ImGui::TreeNodeEx(scene->name().c_str(), ImGuiTreeNodeFlags_DefaultOpen))
                {
                    for (Entity* root : scene->RootEntities()) s.Tree(root);
                    ImGui::TreePop();
                }
                ImGui::PopID();
            }
            ImGui::EndChild();
            ImGui::BeginChild("components", ImVec2(0, 0), false);
            // Resolved after the tree is drawn, so a click there shows its components in the same
            // frame.
            if (Entity* go = s.Selected()) s.Components(go);
            else ImGui::TextDisabled("Select an object above.");
            if (!s.status.empty()) ImGui::TextColored(ImVec4(1, 0.45f, 0.4f, 1), "%s", s.status.c_str());
            ImGui::EndChild();
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Time")) {
            ImGui::SliderFloat("time scale", &Time::timeScale, 0.f, 4.f, "%.2f");
            if (ImGui::Button("pause")) Time::timeScale = 0.f;
            ImGui::SameLine();
            // Sets 1 and does not restore the scale that was in use before the pause.
            if (ImGui::Button("normal")) Time::timeScale = 1.f;
            ImGui::Text("game time %.2f s   frame %d", Time::time, Time::frameCount);
            float sum = 0.f, worst = 0.f;
            for (float f : timings.frameMs) { sum += f; worst = std::max(worst, f); }
            float avg = sum / float(FrameTimings::kFrames);
            // For example, 2000 ms over 120 frames is 16.67 ms, or 60 fps. The test avoids
            // dividing by zero while all the times are still 0.
            ImGui::Text("frame %.2f ms avg, %.2f ms worst (%.0f fps)", avg, worst, avg > 0 ? 1000.f / avg : 0.f);
            // The scale reaches at least 33 ms and grows with the worst frame, so a spike stays
            // inside the graph.
            ImGui::PlotLines("frame ms", timings.frameMs, FrameTimings::kFrames, 0, nullptr, 0.f, std::max(33.f, worst), ImVec2(0, 60));
            ImGui::PlotLines("render ms", timings.renderMs, FrameTimings::kFrames, 0, nullptr, 0.f, 16.f, ImVec2(0, 40));
            ImGui::Text("%d cameras, %d renderers, %d draw calls", timings.cameras, timings.renderers, timings.drawCalls);
            bool lines = DebugDraw::visible();
            if (ImGui::Checkbox("debug lines", &lines)) DebugDraw::SetVisible(lines);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Log")) {
            ImGui::Checkbox("errors only", &s.errorsOnly);
            ImGui::SameLine();
            ImGui::Checkbox("follow", &s.followLog);
            ImGui::SameLine();
            if (ImGui::Button("clear")) s.log.clear();
            ImGui::BeginChild("lines", ImVec2(0, 0), true, ImGuiWindowFlags_HorizontalScrollbar);
            for (auto& [level, line] : s.log) {
                // Filters the view only; hidden lines stay in the log.
                if (s.errorsOnly && level != LogLevel::Error) continue;
                if (level == LogLevel::Error) ImGui::TextColored(ImVec4(1, 0.45f, 0.4f, 1), "%s", line.c_str());
                else ImGui::TextUnformatted(line.c_str());
            }
            // Must follow the last line, since it scrolls to the current position. It repeats each
            // frame, which holds the view at the end until "follow" is switched off.
            if (s.followLog) ImGui::SetScrollHereY(1.f);
            ImGui::EndChild();
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::End();
}

}  // namespace vk
