#pragma once

// A ".prs" file: loads into the client and becomes current, saves the client's data, and
// carries the favourite flag that the star of its row and its favourite entries share.

#include "presets/tree/FileRepresentingItem.h"

namespace Quellmark::Misc
{

class PresetManager::FileItem : public FileRepresentingItem,
                                private juce::Value::Listener
{
public:
    FileItem (const juce::File& file, bool readOnly, bool nameUnreadable = false);
    ~FileItem() override;

    bool isPresetFile() const override { return true; }
    void open() override { openPreset (true); }
    bool openPreset (bool reportFailure) override;
    juce::Value* getFavoriteValue() override { return &favourite; }

    // Hands the file's bytes to the client; the parent folder becomes the save target. A
    // file with an unreadable path is not read.
    bool loadPreset (bool reportFailure);
    // Writes the client's data into the file (replacing it whole, see replaceFileSafely);
    // false for a read-only item, without a manager, for data larger than maxPresetFileSize
    // or when the write fails, and then the file is as it was (but see replaceFileSafely on
    // a failed folder flush).
    bool savePreset();

    bool isFavorite() const;
    // Sets the flag and tells every listener at once, so the favourites list follows now;
    // nothing is left for the message thread to do. A preset with an unreadable path takes
    // no star.
    void setFavorite (bool shouldBeFavorite);

private:
    void valueChanged (juce::Value&) override;

    juce::Value favourite;

    JUCE_DECLARE_NON_COPYABLE (FileItem)
};

} // namespace Quellmark::Misc
