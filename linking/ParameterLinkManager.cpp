/*
 * Keeps links between parameters as a symmetric graph, each entry holding its neighbours, a ratio
 * and a name. When a registered controller moves, every linked parameter with a controller and a
 * nonzero ratio moves with it. Gestures are counted per index, so the host hears one begin and one
 * end per parameter however many linked controllers overlap. Shared state is touched only under
 * one mutex, and the processor and listeners are called after the mutex is released. Links, ratios
 * and names round-trip through one XML element; a read first resets names to their defaults.
 */
#include "linking/ParameterLinkManager.h"

#include "common/StateBlob.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace
{
const char* const linkingTag = "PARAMETERLINKING";
const char* const parameterTag = "PARAMETER";
const char* const connectionTag = "CONNECTION";

// A range of group steps, in the units moveGroup gets by dividing a value change by a ratio: low
// is the most negative step allowed and high the most positive.
struct StepRange
{
    double low, high;
};

// The steps that keep a value within bottom..top when it moves by ratio per step.
StepRange stepsWithin (double value, double ratio, double bottom, double top)
{
    // Example: value 0.25, ratio -0.5 and range 0..1 give toBottom 0.5 and toTop -1.5. Because the
    // ratio is negative the two swap, giving the range -1.5..0.5.
    const auto toBottom = (bottom - value) / ratio;
    const auto toTop = (top - value) / ratio;
    return ratio > 0.0 ? StepRange { toBottom, toTop } : StepRange { toTop, toBottom };
}

float toFiniteFloat (double value)
{
    // Clamps to the largest finite floats, so a group step cannot turn a stored value into an
    // infinity.
    return (float) juce::jlimit (-(double) FLT_MAX, (double) FLT_MAX, value);
}

bool isFiniteFloat (double value)
{
    // Rejects NaN, infinities and doubles that a float cannot hold, so a ratio read from state
    // converts to a finite float.
    return std::isfinite (value) && std::abs (value) <= (double) FLT_MAX;
}

const juce::XmlElement* findLinkElement (const juce::XmlElement& parent)
{
    // The tag is compared ignoring case, and the first matching child wins.
    for (const auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (linkingTag))
            return child;

    return nullptr;
}
} // namespace

//==============================================================================
ParameterLinkManager::ParameterController::ParameterController (ParameterLinkManager& managerToUse, int indexToUse)
    : manager (managerToUse),
      index (indexToUse),
      value (managerToUse.processor.getParameterValue (indexToUse))
{
    // A later controller for the same index replaces this one in the manager's map.
    manager.registerController (*this);
}

ParameterLinkManager::ParameterController::~ParameterController()
{
    if (gestureDepth > 0)
    {
        // Forcing the depth to 1 makes a single endGesture close the group gesture however deeply
        // begins were nested.
        gestureDepth = 1;
        endGesture();
    }

    manager.unregisterController (*this);
}

void ParameterLinkManager::ParameterController::setValue (float newValue, bool propagate)
{
    manager.moveGroup (*this, newValue, propagate);
}

void ParameterLinkManager::ParameterController::beginGesture()
{
    if (gestureDepth++ == 0)
        gestureIndices = manager.openGesture (index);
}

void ParameterLinkManager::ParameterController::endGesture()
{
    // An end without a matching begin is ignored.
    if (gestureDepth == 0 || --gestureDepth > 0)
        return;

    manager.closeGesture (gestureIndices);
    gestureIndices.clear();
}

void ParameterLinkManager::ParameterController::parameterChanged (int changedIndex, float newValue)
{
    // A change is also ignored while a linked controller holds a gesture open on this index, so a
    // host's echo does not overwrite the value the group move set.
    if (changedIndex != index || isInGesture())
        return;

    value = newValue;
    valueChanged();
}

juce::String ParameterLinkManager::ParameterController::getText() const
{
    // Shows the processor's value, which is always within 0..1, rather than the controller's
    // value, which may lie outside it.
    return manager.processor.getParameterValueText (index, manager.processor.getParameterValue (index));
}

float ParameterLinkManager::ParameterController::getDefaultValue() const
{
    return manager.processor.getParameterDefault (index);
}

bool ParameterLinkManager::ParameterController::isInGesture() const
{
    return manager.isGestureOpen (index);
}

//==============================================================================
ParameterLinkManager::ParameterLinkManager (Processor& processorToUse)
    : processor (processorToUse)
{
}

void ParameterLinkManager::addListener (Listener* listener)
{
    const std::lock_guard<std::mutex> guard (lock);

    // Null and already-added listeners are ignored.
    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void ParameterLinkManager::removeListener (Listener* listener)
{
    const std::lock_guard<std::mutex> guard (lock);
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void ParameterLinkManager::link (int a, int b)
{
    bool linked = false;
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Rejected pairs (self-links or indices that are not linkable) notify no one. Controllers
        // keep their values until one of them next moves.
        linked = linkLocked (a, b);
    }

    if (linked)
        notifyListeners();
}

void ParameterLinkManager::unlink (int a, int b)
{
    // The unlink goes ahead and notifies even when the two were not linked.
    if (a == b || ! isLinkable (a) || ! isLinkable (b))
        return;

    {
        const std::lock_guard<std::mutex> guard (lock);
        entries[(size_t) a].links.erase (b);
        entries[(size_t) b].links.erase (a);
    }

    // Settling pulls each side back into line with its remaining group, or clamps it into 0..1
    // when it is left alone.
    settle ({ a, b });
    notifyListeners();
}

void ParameterLinkManager::freeParameter (int index)
{
    if (! isLinkable (index))
        return;

    std::vector<int> affected;
    {
        const std::lock_guard<std::mutex> guard (lock);
        auto& links = entries[(size_t) index].links;

        // The links are symmetric, so each neighbour's back-link to index is dropped before the
        // set itself is cleared.
        for (const auto neighbour : links)
            entries[(size_t) neighbour].links.erase (index);

        affected.assign (links.begin(), links.end());
        links.clear();
    }

    affected.push_back (index);
    settle (affected);
    notifyListeners();
}

void ParameterLinkManager::clearLinks()
{
    const std::lock_guard<std::mutex> guard (lock);

    // Neither settles controllers nor notifies listeners.
    for (auto& entry : entries)
        entry.links.clear();
}

void ParameterLinkManager::setLinkName (int index, const juce::String& name)
{
    if (! isLinkable (index))
        return;

    {
        const std::lock_guard<std::mutex> guard (lock);
        entries[(size_t) index].name = name;
    }

    notifyListeners();
}

void ParameterLinkManager::setDefaultLinkName (int index, const juce::String& name)
{
    if (! isLinkable (index))
        return;

    {
        const std::lock_guard<std::mutex> guard (lock);
        // The default is what readFromXml restores before reading names; setLinkName then applies
        // it and notifies.
        entries[(size_t) index].defaultName = name;
    }

    setLinkName (index, name);
}

juce::String ParameterLinkManager::getLinkName (int index) const
{
    if (! isLinkable (index))
        return {};

    const std::lock_guard<std::mutex> guard (lock);
    return entries[(size_t) index].name;
}

void ParameterLinkManager::setRatio (int index, float ratio)
{
    if (! isLinkable (index) || ! std::isfinite (ratio))
        return;

    {
        const std::lock_guard<std::mutex> guard (lock);

        // A ratio is kept only for an index that has a registered controller.
        if (controllerOf (index) == nullptr)
            return;

        entries[(size_t) index].ratio = ratio;
    }

    notifyListeners();
}

float ParameterLinkManager::getRatio (int index) const
{
    // An index that is not linkable reports the default ratio of a fresh LinkEntry.
    if (! isLinkable (index))
        return LinkEntry().ratio;

    const std::lock_guard<std::mutex> guard (lock);
    return entries[(size_t) index].ratio;
}

std::set<int> ParameterLinkManager::getLinks (int index) const
{
    if (! isLinkable (index))
        return {};

    const std::lock_guard<std::mutex> guard (lock);
    return entries[(size_t) index].links;
}

std::vector<std::pair<int, int>> ParameterLinkManager::getConnections() const
{
    std::vector<std::pair<int, int>> connections;
    const std::lock_guard<std::mutex> guard (lock);

    for (int a = 0; a < numLinkableParameters; ++a)
        for (auto b = entries[(size_t) a].links.upper_bound (a); b != entries[(size_t) a].links.end(); ++b)
            connections.emplace_back (a, *b);

    return connections;
}

float ParameterLinkManager::getControlValue (int index) const
{
    {
        const std::lock_guard<std::mutex> guard (lock);

        // This may lie outside 0..1 after a group move; without a controller, the processor's
        // value is returned instead.
        if (const auto* controller = controllerOf (index))
            return controller->value;
    }

    return processor.getParameterValue (index);
}

void ParameterLinkManager::setParameterValue (int index, float value)
{
    ParameterController* controller = nullptr;
    {
        const std::lock_guard<std::mutex> guard (lock);
        controller = controllerOf (index);
    }

    // A parameter without a controller is set directly, and no links are followed.
    if (controller == nullptr)
    {
        Quellmark::Parameter::setParameterNotifyingHost (processor, index, value);
        return;
    }

    // The gesture covers the whole group, but propagate false moves only this parameter, clamped.
    // moveAlone does not call valueChanged, so it is called here.
    controller->beginGesture();
    controller->setValue (value, false);
    controller->endGesture();
    controller->valueChanged();
}

//==============================================================================
void ParameterLinkManager::writeToXml (juce::XmlElement& parent) const
{
    auto element = std::make_unique<juce::XmlElement> (linkingTag);
    {
        const std::lock_guard<std::mutex> guard (lock);

        // Every linkable index gets a PARAMETER child carrying its ratio, even when it has no
        // links and its ratio is unchanged.
        for (int index = 0; index < numLinkableParameters; ++index)
        {
            const auto& entry = entries[(size_t) index];
            auto* parameter = element->createNewChildElement (parameterTag);
            parameter->setAttribute ("Index", index);
            parameter->setAttribute ("Ratio", Quellmark::Misc::formatStateNumber ((double) entry.ratio));

            if (entry.name.isNotEmpty())
                parameter->setAttribute ("Name", entry.name);

            // Each connection is written once, from the smaller index to the larger.
            for (auto other = entry.links.upper_bound (index); other != entry.links.end(); ++other)
            {
                auto* connection = element->createNewChildElement (connectionTag);
                connection->setAttribute ("From", index);
                connection->setAttribute ("To", *other);
            }
        }
    }

    parent.addChildElement (element.release());
}

void ParameterLinkManager::readFromXml (const juce::XmlElement& parent)
{
    const auto* element = findLinkElement (parent);

    if (element == nullptr)
        return;

    // One lock for the whole element, so a state written meanwhile on another thread
    // has either the old links or the new ones.
    int linksMade = 0;
    {
        const std::lock_guard<std::mutex> guard (lock);

        // Entries not named in the element end up unlinked, with ratio 1 and their default name.
        for (auto& entry : entries)
        {
            entry.links.clear();
            entry.ratio = 1.0f;
            entry.name = entry.defaultName;
        }

        for (const auto* child : element->getChildIterator())
        {
            if (child->getTagName().equalsIgnoreCase (parameterTag))
                readParameter (*child);
            else if (child->getTagName().equalsIgnoreCase (connectionTag) && readConnection (*child))
                ++linksMade;
        }
    }

    // Listeners hear linksChanged once for each connection accepted, so duplicate connections
    // count twice.
    notifyListeners (linksMade);
}

//==============================================================================
void ParameterLinkManager::moveGroup (ParameterController& mover, float newValue, bool propagate)
{
    // A non-finite request leaves everything as it was.
    if (! std::isfinite (newValue))
        return;

    double ratio = 1.0;
    bool grouped = false;
    std::vector<Member> members;
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (isLinkable (mover.index))
            ratio = entries[(size_t) mover.index].ratio;

        // The mover moves alone when propagation is off, when its ratio is 0, or when it has no
        // links.
        grouped = propagate && ratio != 0.0 && hasLinks (mover.index);

        if (grouped)
            members = movingMembersOf (mover.index);
    }

    if (! grouped)
    {
        moveAlone (mover, newValue);
        return;
    }

    // Example: mover ratio 2, value 0.5, new value 0.7 gives a step of 0.1. The mover moves by 2 ×
    // 0.1 and reaches 0.7, while a member with ratio -1 and value 0.3 falls to 0.2.
    const auto step = limitStep (((double) newValue - mover.value) / ratio, mover, ratio, members);

    for (const auto& member : members)
    {
        auto& controller = *member.controller;
        // The controller keeps its unclamped value and only the parameter is clamped, so a member
        // pushed past a limit keeps its offset from the others.
        controller.value = toFiniteFloat (controller.value + member.ratio * step);
        // The parameter first: the controller shows the processor's value and its text.
        setIfChanged (controller.index, juce::jlimit (0.0f, 1.0f, controller.value));
        // Controllers are told in group order, each after its own parameter has been set.
        controller.valueChanged();
    }
}

double ParameterLinkManager::limitStep (double step, const ParameterController& mover, double moverRatio, const std::vector<Member>& members)
{
    // The smallest range that holds every member's way to its limits: the group moves
    // as long as one member can.
    auto range = stepsWithin (mover.value, moverRatio, 0.0, 1.0);

    // Example: mover value 0.9 and member value 0.2, both with ratio 1, give ranges -0.9..0.1 and
    // -0.2..0.8, which join to -0.9..0.8. A step of 0.3 stands: the mover's value becomes 1.2
    // while its parameter becomes 1.0.
    for (const auto& member : members)
    {
        const auto own = stepsWithin (member.controller->value, member.ratio, 0.0, 1.0);
        range.low = std::min (range.low, own.low);
        range.high = std::max (range.high, own.high);
    }

    // When every member lies below 0, range.low is positive, so even a zero step lifts the group
    // until one member reaches 0.
    if (range.low > step)
        step = range.low;
    else if (step > range.high)
        step = range.high;

    // Extreme ratios (1e-30 against 1e30) must not carry a value past the float range.
    for (const auto& member : members)
    {
        const auto finite = stepsWithin (member.controller->value, member.ratio, -(double) FLT_MAX, (double) FLT_MAX);
        step = juce::jlimit (finite.low, finite.high, step);
    }

    return step;
}

void ParameterLinkManager::moveAlone (ParameterController& mover, float newValue)
{
    // A lone move discards any value outside 0..1 that a group move had left in the controller.
    const auto clamped = juce::jlimit (0.0f, 1.0f, newValue);
    setIfChanged (mover.index, clamped);
    mover.value = clamped;
}

void ParameterLinkManager::setIfChanged (int index, float value)
{
    // Host notification is skipped when the processor already holds this value.
    if (value != processor.getParameterValue (index))
        Quellmark::Parameter::setParameterNotifyingHost (processor, index, value);
}

//==============================================================================
void ParameterLinkManager::registerController (ParameterController& controller)
{
    const std::lock_guard<std::mutex> guard (lock);
    controllers[controller.index] = &controller;
}

void ParameterLinkManager::unregisterController (ParameterController& controller)
{
    const std::lock_guard<std::mutex> guard (lock);

    // Only the controller actually stored is removed, so destroying a replaced controller leaves
    // its successor registered.
    if (const auto registered = controllers.find (controller.index);
        registered != controllers.end() && registered->second == &controller)
        controllers.erase (registered);
}

std::vector<int> ParameterLinkManager::openGesture (int index)
{
    std::vector<int> group, opened;
    {
        const std::lock_guard<std::mutex> guard (lock);
        group = groupOf (index);

        // A member whose count goes from 0 to 1 gets the host's begin. Nested or overlapping
        // gestures on it only raise the count.
        for (const auto member : group)
            if (openGestures[member]++ == 0)
                opened.push_back (member);
    }

    for (const auto member : opened)
        Quellmark::Parameter::beginHostGesture (processor, member);

    return group;
}

void ParameterLinkManager::closeGesture (const std::vector<int>& indices)
{
    std::vector<int> closed;
    {
        const std::lock_guard<std::mutex> guard (lock);

        // Indices that were never opened are skipped. The host's end comes when the last holder
        // closes.
        for (const auto member : indices)
            if (const auto open = openGestures.find (member); open != openGestures.end() && --open->second == 0)
            {
                openGestures.erase (open);
                closed.push_back (member);
            }
    }

    for (const auto member : closed)
        Quellmark::Parameter::endHostGesture (processor, member);
}

bool ParameterLinkManager::isGestureOpen (int index) const
{
    const std::lock_guard<std::mutex> guard (lock);
    return openGestures.count (index) > 0;
}

//==============================================================================
void ParameterLinkManager::collectGroup (int index, std::vector<int>& group, std::array<bool, numLinkableParameters>& visited) const
{
    // A depth-first walk that must run under the lock; visited stops cycles and duplicate links
    // from adding an index twice.
    visited[(size_t) index] = true;
    group.push_back (index);

    for (const auto other : entries[(size_t) index].links)
        if (! visited[(size_t) other])
            collectGroup (other, group, visited);
}

std::vector<int> ParameterLinkManager::groupOf (int index) const
{
    // An index that is not linkable forms a group of its own.
    if (! isLinkable (index))
        return { index };

    std::vector<int> group;
    std::array<bool, numLinkableParameters> visited {};
    collectGroup (index, group, visited);
    return group;
}

std::vector<ParameterLinkManager::Member> ParameterLinkManager::movingMembersOf (int index) const
{
    std::vector<Member> members;

    // Members without a controller or with a zero ratio are left out; their parameters stay where
    // they are.
    for (const auto member : groupOf (index))
        if (auto* controller = controllerOf (member); controller != nullptr && entries[(size_t) member].ratio != 0.0f)
            members.push_back ({ controller, (double) entries[(size_t) member].ratio });

    return members;
}

ParameterLinkManager::ParameterController* ParameterLinkManager::controllerOf (int index) const
{
    const auto registered = controllers.find (index);
    return registered != controllers.end() ? registered->second : nullptr;
}

bool ParameterLinkManager::hasLinks (int index) const
{
    return isLinkable (index) && ! entries[(size_t) index].links.empty();
}

bool ParameterLinkManager::linkLocked (int a, int b)
{
    // Callers hold the lock. A self-link is refused, and inserting an existing link changes
    // nothing but still reports true.
    if (a == b || ! isLinkable (a) || ! isLinkable (b))
        return false;

    entries[(size_t) a].links.insert (b);
    entries[(size_t) b].links.insert (a);
    return true;
}

void ParameterLinkManager::readParameter (const juce::XmlElement& element)
{
    // A PARAMETER without both Index and Ratio is skipped entirely, so its name is not read
    // either.
    if (! element.hasAttribute ("Index") || ! element.hasAttribute ("Ratio"))
        return;

    const auto index = Quellmark::Misc::readLeadingInteger (element.getStringAttribute ("Index"));

    if (! isLinkable (index))
        return;

    auto& entry = entries[(size_t) index];

    // A ratio that is unreadable or outside the float range leaves the reset ratio of 1.
    if (const auto ratio = Quellmark::Misc::readStateNumber (element.getStringAttribute ("Ratio")); isFiniteFloat (ratio))
        entry.ratio = (float) ratio;

    // An empty or missing name keeps the default name set by the reset.
    if (const auto name = element.getStringAttribute ("Name"); name.isNotEmpty())
        entry.name = name;
}

bool ParameterLinkManager::readConnection (const juce::XmlElement& element)
{
    if (! element.hasAttribute ("From") || ! element.hasAttribute ("To"))
        return false;

    // Out-of-range or equal indices are refused by linkLocked.
    return linkLocked (Quellmark::Misc::readLeadingInteger (element.getStringAttribute ("From")),
                       Quellmark::Misc::readLeadingInteger (element.getStringAttribute ("To")));
}

//==============================================================================
void ParameterLinkManager::settle (const std::vector<int>& indices)
{
    for (const auto index : indices)
    {
        // The lock is taken per index and released before setValue, which takes it again in
        // moveGroup.
        ParameterController* controller = nullptr;
        {
            const std::lock_guard<std::mutex> guard (lock);
            controller = controllerOf (index);
        }

        if (controller != nullptr)
            controller->setValue (controller->value, true);
    }
}

void ParameterLinkManager::notifyListeners (int times)
{
    std::vector<Listener*> toTell;
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Listeners are copied under the lock and called without it, so a listener may add or
        // remove listeners; the ones called are those registered at the copy.
        toTell = listeners;
    }

    for (int time = 0; time < times; ++time)
        for (auto listener = toTell.rbegin(); listener != toTell.rend(); ++listener)
            (*listener)->linksChanged();
}
