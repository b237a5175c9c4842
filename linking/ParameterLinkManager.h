#pragma once

// Parameter links: groups of parameters that move together.
//
// Every linkable parameter (the host parameters 0..91, what presets carry) has an entry
// from construction: a ratio (1 when new), the indices linked to it and an optional name.
// Links are symmetric and never tie an index to itself; a group is everything reachable
// through links. When a controller (a knob) of a group member moves by some step, every
// other member with a controller moves by the same step scaled by its own ratio; members
// without a controller, or with ratio 0, stay where they are.
//
// The links travel as the element "PARAMETERLINKING" in preset data: one PARAMETER per
// entry (Index, Ratio, Name when set), each followed by the CONNECTIONs (From < To) that
// start at it.
//
// Threads: controllers, group moves, gestures and the link editor run on the message
// thread; hosts may read or write the links (writeToXml, readFromXml) on their own
// thread at the same time. One lock guards the tables; it is never held while a
// listener, a controller or the processor is called, and the audio thread never comes
// here. Controllers are created, moved and destroyed on one thread (the message thread).

#include "common/ParameterBindings.h"

#include <juce_core/juce_core.h>

#include <array>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

class ParameterLinkManager
{
public:
    using Processor = Quellmark::Parameter::AudioProcessorWithParameterDirtyCheck;

    static constexpr int numLinkableParameters = 92;

    static constexpr bool isLinkable (int index) noexcept { return index >= 0 && index < numLinkableParameters; }

    struct LinkEntry
    {
        float ratio = 1.0f; // the factor by which this parameter follows a group step
        std::set<int> links;
        juce::String name;
        juce::String defaultName; // what preset data that names none leaves
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void linksChanged() = 0;
    };

    // The control that moves a parameter, and with it the parameter's group. Registers
    // itself for its index; a later controller for the same index takes over the index.
    class ParameterController : public Quellmark::Parameter::ParameterChangeCallback
    {
    public:
        ParameterController (ParameterLinkManager& manager, int index);
        // Closes a gesture it opened and withdraws its registration (not a later one's).
        ~ParameterController() override;

        // Moves the parameter to newValue and the group by the same step in ratio units,
        // kept to the range in which at least one member can still move. The controller's
        // value may leave 0..1 (its parameter stops at the limit) so that moving back in
        // the same drag restores the spacing. Without propagate only this parameter moves.
        void setValue (float newValue, bool propagate);

        // Opens the host's change gestures of the whole group, and closes exactly those,
        // even when links change in between. Nested pairs count as one.
        void beginGesture();
        void endGesture();

        // Follows the parameter, except while a gesture of its group is open.
        void parameterChanged (int index, float value) override;

        // Called after value changed: by a group move, the parameter or setParameterValue.
        virtual void valueChanged() {}

        juce::String getText() const;
        float getDefaultValue() const;
        int getIndex() const noexcept { return index; }
        ParameterLinkManager& getManager() const noexcept { return manager; }
        float getValue() const noexcept { return value; }
        bool isInGesture() const;

    private:
        friend class ParameterLinkManager;

        ParameterLinkManager& manager;
        const int index;
        float value;
        int gestureDepth = 0;
        std::vector<int> gestureIndices; // what beginGesture opened

        JUCE_DECLARE_NON_COPYABLE (ParameterController)
    };

    // The processor must outlive the manager; controllers must not outlive it.
    explicit ParameterLinkManager (Processor& processor);

    // Listeners are not owned; each is told once per change, the last added first, on the
    // thread that made the change. removeListener does not wait for a notification that
    // another thread is running.
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    // Self links and indices that are not linkable are ignored; any other call notifies,
    // also when the link existed.
    void link (int a, int b);
    // Removes the link both ways; the controllers of a and b then settle back into 0..1.
    void unlink (int a, int b);
    // Removes every link of the index; its former neighbours and itself settle back.
    void freeParameter (int index);
    // Empties every entry's links, keeps ratios and names; no notification.
    void clearLinks();

    void setLinkName (int index, const juce::String& name);
    // The name, also as the one that preset data without a name for the index leaves.
    void setDefaultLinkName (int index, const juce::String& name);
    juce::String getLinkName (int index) const;
    // Only for an index with a registered controller, and only finite ratios.
    void setRatio (int index, float ratio);
    float getRatio (int index) const;
    std::set<int> getLinks (int index) const;
    // Every link once as (a, b) with a < b, ascending.
    std::vector<std::pair<int, int>> getConnections() const;

    // The position of the index's controller (beyond 0..1 while a group move pushes it
    // there), or the parameter's value when it has none.
    float getControlValue (int index) const;

    // Sets one parameter without moving its group: through its controller inside a
    // gesture when it has one, otherwise as a user change the host hears.
    void setParameterValue (int index, float value);

    // Appends "PARAMETERLINKING" as the last child of parent.
    void writeToXml (juce::XmlElement& parent) const;
    // Replaces the links, ratios and names with those of parent's "PARAMETERLINKING" child:
    // an entry it leaves out has no links, ratio 1 and its default name (a preset's links
    // replace the old ones completely). Without the child nothing changes.
    // Malformed, non-finite and out-of-range parts are skipped. Listeners are told once
    // per link read.
    void readFromXml (const juce::XmlElement& parent);

private:
    struct Member
    {
        ParameterController* controller;
        double ratio;
    };

    void moveGroup (ParameterController& mover, float newValue, bool propagate);
    static double limitStep (double step, const ParameterController& mover, double moverRatio, const std::vector<Member>& members);
    void moveAlone (ParameterController& mover, float newValue);
    void setIfChanged (int index, float value);

    void registerController (ParameterController& controller);
    void unregisterController (ParameterController& controller);
    // Opens the gestures of the index's group and returns the group; closing counts down.
    std::vector<int> openGesture (int index);
    void closeGesture (const std::vector<int>& indices);
    bool isGestureOpen (int index) const;

    // These expect the lock to be held.
    void collectGroup (int index, std::vector<int>& group, std::array<bool, numLinkableParameters>& visited) const;
    std::vector<int> groupOf (int index) const; // the index first, then depth-first in ascending order
    std::vector<Member> movingMembersOf (int index) const;
    ParameterController* controllerOf (int index) const;
    bool hasLinks (int index) const;
    bool linkLocked (int a, int b);
    void readParameter (const juce::XmlElement& element);
    bool readConnection (const juce::XmlElement& element);

    // These take the lock themselves and call out without it.
    void settle (const std::vector<int>& indices);
    void notifyListeners (int times = 1);

    Processor& processor;

    mutable std::mutex lock;
    std::array<LinkEntry, numLinkableParameters> entries;
    std::map<int, ParameterController*> controllers;
    std::map<int, int> openGestures; // index -> how many gestures hold it open
    std::vector<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (ParameterLinkManager)
};
