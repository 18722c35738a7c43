// The sample extractor's hit browser: the tree of the song's instruments and
// their versions, making a row current, the current instrument's hits and
// their counter, which of them are usable, and the browser's scroll bar.

#include "extractor/SampleExtractorComponent.h"
#include "analysis/HitFilter.h"
#include "extractor/ExtractorControls.h"
#include "extractor/ExtractorTexts.h"

#include <algorithm>

//==============================================================================
SampleExtractorComponent::ExtractorTreeItem::ExtractorTreeItem (juce::String name, bool group, Chosen chosen)
    : itemName (std::move (name)), isGroup (group), onChosen (std::move (chosen))
{
}

// The answer follows the children really added, so an instrument row that received no version
// leaves does not count as one that can open.
bool SampleExtractorComponent::ExtractorTreeItem::mightContainSubItems()
{
    return getNumSubItems() > 0;
}

// Version rows take the short path and return. Group rows are the song's root, at a 2 pixel inset,
// and the instruments, which shift their text right only when they draw a triangle.
void SampleExtractorComponent::ExtractorTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    if (!isGroup)
    {
        // A version row: bold cyan while selected.
        const bool selected = isSelected();
        g.setColour (selected ? juce::Colour (0xff66fcf1) : juce::Colour (0x80ffffff));
        g.setFont (juce::FontOptions ("Arial", 10.5f, selected ? juce::Font::bold : juce::Font::plain));
        g.drawText (itemName, 0, 0, width, height, juce::Justification::centredLeft, true);
        return;
    }

    float x = getParentItem() == nullptr ? 2.0f : 0.0f;
    if (getNumSubItems() > 0 && getParentItem() != nullptr)
    {
        // The triangle is centred on the row: with a height of 20, cy is 10, so the open one has
        // its base at 11.5 and its tip at 7.5, while the closed one points right from 3.5 to 8.5.
        const float cy = (float)height / 2.0f;
        juce::Path triangle;
        if (isOpen())
            triangle.addTriangle (3.0f, cy + 1.5f, 9.0f, cy + 1.5f, 6.0f, cy - 2.5f);
        else
            triangle.addTriangle (3.5f, cy - 3.0f, 3.5f, cy + 3.0f, 8.5f, cy);
        g.setColour (juce::Colour (0x66ffffff));
        g.fillPath (triangle);
        x = 14.0f;
    }
    g.setColour (juce::Colour (0xe6ffffff));
    g.setFont (juce::FontOptions ("Arial", 12.0f, juce::Font::bold));
    // The width is cut by x so that a long name is shortened at the row's right edge instead of
    // running past it.
    g.drawText (itemName, juce::Rectangle<float> (x, 0.0f, (float)width - x, (float)height), juce::Justification::centredLeft, true);
}

// The root has no parent and reports an empty parent name. The cast to ExtractorTreeItem holds
// because rebuildBrowser puts no other kind of item in this tree.
void SampleExtractorComponent::ExtractorTreeItem::choose()
{
    if (onChosen)
        onChosen (itemName, getParentItem() != nullptr ? static_cast<ExtractorTreeItem*> (getParentItem())->itemName
                                                       : juce::String());
}

void SampleExtractorComponent::ExtractorTreeItem::itemSelectionChanged (bool isNowSelected)
{
    // Moving the selection also notifies the row that lost it; without this test one click would
    // choose two rows.
    if (!isNowSelected)
        return;
    // Tells itemClicked that this selection has already been reported, so the click that caused it
    // does not choose the row a second time.
    selectionJustChanged = true;
    choose();
}

void SampleExtractorComponent::ExtractorTreeItem::itemClicked (const juce::MouseEvent&)
{
    // The framework reports a new selection before the click: a click on a
    // new row chooses it once, a click on the selected row chooses it again.
    if (getNumSubItems() > 0 && getParentItem() != nullptr)
        setOpen (!isOpen());
    else if (!selectionJustChanged)
        choose();
    selectionJustChanged = false;
}

//==============================================================================
void SampleExtractorComponent::rebuildBrowser (const juce::String& songName, const juce::String& instrumentToSelect)
{
    // The tree view does not own its root. It must let go of the old one before browserRoot is
    // replaced below, which deletes that root and its children.
    hitBrowser.setRootItem (nullptr);
    auto chosen = [this] (const juce::String& item, const juce::String& parent)
    {
        // selectingTreeItem is set while code selects a row. Without this test a selection made by
        // rebuildBrowser or selectInstrumentInTree would change the pad and play a sample as if
        // the user had clicked.
        if (!selectingTreeItem)
            syncComboToTree (item, parent, true);
    };
    browserRoot = std::make_unique<ExtractorTreeItem> (songName, true, chosen);

    auto versionAvailable = [this] (const juce::String& name, int v)
    { return tamril::extractor::isVersionAvailable (*this, name, v); };
    for (const auto& row : tamril::extractor::browserRows (hasSampleForInstrument, getVersionCountForInstrument, versionAvailable))
    {
        auto* item = new ExtractorTreeItem (row.instrument, true, chosen);
        // A leaf's place among its siblings is not its version: with slots 0 and 2 filled, version
        // index 2 is child 1. Later lookups must therefore go by the leaf's label. The parent row
        // owns the leaves it is given.
        for (int v = 0; v < numVersions; ++v)
            if (row.slots[(size_t)v])
                item->addSubItem (new ExtractorTreeItem (tamril::extractor::versionLeafLabels()[(size_t)v], false, chosen));
        browserRoot->addSubItem (item);
    }

    updatePadAvailability();
    hitBrowser.setRootItem (browserRoot.get());
    hitBrowser.setRootItemVisible (true);

    if (browserRoot->getNumSubItems() == 0)
        return;
    // The first instrument stands in when no name is asked for or the name has no row.
    auto* toSelect = browserRoot->getSubItem (0);
    const auto wanted = getCanonicalInstrumentName (instrumentToSelect);
    if (instrumentToSelect.isNotEmpty())
        for (int i = 0; i < browserRoot->getNumSubItems(); ++i)
            if (static_cast<ExtractorTreeItem*> (browserRoot->getSubItem (i))->itemName.equalsIgnoreCase (wanted))
            {
                toSelect = browserRoot->getSubItem (i);
                break;
            }
    // The selection callback runs inside setSelected, so the flag has to be up before the call and
    // down straight after it, or later clicks would be ignored.
    selectingTreeItem = true;
    toSelect->setSelected (true, true);
    selectingTreeItem = false;
}

// Brings the pad, version buttons, settings, combo and sample into line with one tree row. The
// play argument is handed on to triggerAudition.
void SampleExtractorComponent::syncComboToTree (const juce::String& itemName, const juce::String& parentName, bool play)
{
    // Version numbers here start at 1 and 0 means the text is not a known leaf label, whereas
    // version indexes elsewhere start at 0.
    int version = tamril::extractor::versionOfLeaf (itemName);
    juce::String instrument = itemName;
    if (version != 0 || (itemName.toUpperCase().startsWith ("V") && itemName.contains ("-")))
    {
        if (parentName.isNotEmpty() && !tamril::extractor::isRootName (parentName))
            instrument = parentName;
    }
    else
    {
        // An instrument row names no version, so the active one is kept, raised by one to match
        // the numbering of the leaves.
        version = getActiveVersion() + 1;
    }

    // The row's own instrument: loading the pad below makes the pad's
    // instrument current again, but the combo and the sample test go by the
    // row. The song's row is no instrument: the pad stays, the combo reads
    // "PERC / OTHER" and the panels are empty.
    const auto chosen = getCanonicalInstrumentName (instrument);
    currentInstrument = chosen;
    // A result of -1 means the instrument has no pad, and selectedPad then stays as it was. When
    // the pad does change, the save runs while selectedPad still holds the pad being left;
    // swapping the two would lose that link.
    if (const int pad = getPadIndexForInstrumentName (currentInstrument); pad != -1)
    {
        if (pad != selectedPad)
            saveCurrentSettingsToPad();
        selectedPad = pad;
        for (int p = 0; p < padButtons.size(); ++p)
            padButtons[p]->setToggleState (p == pad, juce::dontSendNotification);
    }

    // Back to an index from 0: version 3 gives 2. A label that looked like a version but gave no
    // usable number falls back to the active version, and a version that is not available falls
    // back to index 0.
    int index = version >= 1 && version <= numVersions ? version - 1 : getActiveVersion();
    if (!tamril::extractor::isVersionAvailable (*this, currentInstrument, index))
        index = 0;
    setVersionButtons (index);
    loadSettingsFromPad (selectedPad, index);

    const int id = applyInstrumentMetadata (chosen);
    // The combo is set silently because the callback below reports the same id; a notifying change
    // could report it twice.
    instrumentCombo.setSelectedId (id, juce::dontSendNotification);
    if (onInstrumentSelected)
        onInstrumentSelected (id);

    // With no callback to ask, the sample counts as present.
    if (!hasSampleForInstrument || hasSampleForInstrument (chosen))
    {
        sampleMissing = false;
        triggerAudition (play);
    }
    else
    {
        showMissingSample();
    }
    updateMode();
}

// Empties the three sample buffers to zero samples, so lengths taken from them become zero too,
// and marks the extracted time with -1 because no hit is loaded.
void SampleExtractorComponent::showMissingSample()
{
    sampleMissing = true;
    for (auto* b : {&summarySampleBuffer, &editSampleBuffer, &hitInspectorBuffer})
        b->setSize (1, 0);
    lastExtractedTime = -1.0;
    updateKnobRanges();
    repaint();
}

// Selects a row without running the choice behind it, so the pad, the combo and the audio stay as
// they are. A name with no row changes nothing.
void SampleExtractorComponent::selectInstrumentInTree (const juce::String& name, int versionIndex)
{
    if (browserRoot == nullptr)
        return;
    const auto wanted = getCanonicalInstrumentName (name);
    for (int i = 0; i < browserRoot->getNumSubItems(); ++i)
    {
        auto* row = static_cast<ExtractorTreeItem*> (browserRoot->getSubItem (i));
        if (!row->itemName.equalsIgnoreCase (wanted))
            continue;
        // The first leaf is the fallback, or the row itself if it has none. With leaves for
        // versions 1 and 3, versionIndex 2 looks for number 3 and takes the second leaf;
        // versionIndex 1 finds no match and keeps the first.
        row->setOpen (true);
        // Leaves are only the versions that exist: find the one of that version.
        juce::TreeViewItem* target = row->getNumSubItems() > 0 ? row->getSubItem (0) : row;
        for (int c = 0; c < row->getNumSubItems(); ++c)
            if (tamril::extractor::versionOfLeaf (static_cast<ExtractorTreeItem*> (row->getSubItem (c))->itemName) == versionIndex + 1)
                target = row->getSubItem (c);
        selectingTreeItem = true;
        target->setSelected (true, true);
        selectingTreeItem = false;
        return;
    }
}

// Only the pointers are kept, so the thumbnail, peaks and envelope must outlive their use here.
// Null peaks are accepted and treated like an empty list.
void SampleExtractorComponent::setInstrumentData (juce::AudioThumbnail* thumbnail, const juce::Array<double>* peaks,
                                                  const juce::Array<double>* envelope, double songLength, double,
                                                  double, float thresholdValue)
{
    // Compared before currentPeaks is overwritten, and by address, not content: the same list with
    // changed entries still counts as the same.
    const bool samePeaks = peaks == currentPeaks;
    currentThumbnail = thumbnail;
    currentPeaks = peaks;
    currentEnvelope = envelope;
    songLengthSeconds = songLength;
    currentThreshold = thresholdValue;

    const bool hits = peaks != nullptr && !peaks->isEmpty();
    if (samePeaks && hits)
    {
        // The user's place is kept when the same list comes back, but pulled inside it: index 7
        // with 5 peaks left becomes 4.
        currentPeakIndex = juce::jlimit (0, peaks->size() - 1, currentPeakIndex);
    }
    else
    {
        currentPeakIndex = 0;
        if (hits)
        {
            if (onLoadHitWindow)
                onLoadHitWindow (peaks->getFirst());
            if (onCentreOnTime)
                onCentreOnTime (peaks->getFirst());
        }
    }
    if (!hits)
    {
        lastExtractedTime = -1.0;
        hitInspectorBuffer.setSize (1, 0);
    }
    updateHitInfoLabel();
    repaint();
}

void SampleExtractorComponent::updateHitInfoLabel()
{
    const auto quiet = juce::dontSendNotification;
    if (currentPeaks == nullptr || currentPeaks->isEmpty())
    {
        hitCounterLabel.setText ("Sample --/--", quiet);
        validValueLabel.setText ("--", quiet);
        totalValueLabel.setText ("--", quiet);
        return;
    }
    const int count = currentPeaks->size();
    // The list is held by pointer and can have shrunk since the index was set, so the index is
    // limited again before it is used.
    currentPeakIndex = juce::jlimit (0, count - 1, currentPeakIndex);
    const auto flags = getPeakValidityFlags();
    validValueLabel.setText (juce::String ((int)std::count (flags.begin(), flags.end(), true)), quiet);
    totalValueLabel.setText (juce::String (count), quiet);
    hitCounterLabel.setText (tamril::extractor::hitCounterText (currentPeakIndex, count, (*currentPeaks)[currentPeakIndex]), quiet);
}

// Gives one flag for each peak, in the order of the peaks. HitFilter decides when all its inputs
// are there, the envelope alone is the next choice, and without an envelope or a song length every
// peak counts as valid.
std::vector<bool> SampleExtractorComponent::getPeakValidityFlags() const
{
    if (currentPeaks == nullptr || currentPeaks->isEmpty())
        return {};
    if (currentEnvelope == nullptr || currentEnvelope->isEmpty() || !(songLengthSeconds > 0.0))
        return std::vector<bool> ((size_t)currentPeaks->size(), true);

    const bool allLists = std::all_of (otherPeakLists.begin(), otherPeakLists.end(), [] (auto* l)
                                       { return l != nullptr; });
    if (allLists && currentInstrument.isNotEmpty())
    {
        const auto categories = HitFilter::categorizePeaks (currentInstrument.toUpperCase(), *currentPeaks, *otherPeakLists[0],
                                                            *otherPeakLists[1], *otherPeakLists[2], *otherPeakLists[3],
                                                            currentThreshold, *currentEnvelope, songLengthSeconds);
        // A result of another size could not be matched to the peaks by index, so it is dropped in
        // favour of the envelope test.
        if ((int)categories.size() == currentPeaks->size())
        {
            std::vector<bool> flags;
            // Category 1 is the one that makes a hit unusable here; the others pass.
            for (auto& c : categories)
                flags.push_back (c.category != 1);
            return flags;
        }
    }
    return tamril::extractor::envelopeValidity (*currentPeaks, currentEnvelope, songLengthSeconds, currentThreshold);
}

void SampleExtractorComponent::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    if (bar != &browserScrollBar)
        return;
    auto* viewport = hitBrowser.getViewport();
    if (viewport == nullptr || viewport->getViewedComponent() == nullptr)
        return;
    const juce::Point<int> position (viewport->getViewPositionX(), (int)newRangeStart);
    // Setting the position only when it differs keeps the bar and the viewport from answering each
    // other's updates.
    if (viewport->getViewPosition() != position)
        viewport->setViewPosition (position);
}
