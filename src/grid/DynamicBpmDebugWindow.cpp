/*
 * Shows the tempo of each measure in a floating window: a header for the measure under the
 * playhead and a clickable list of all measures. The window only owns and frames the content
 * component, which does the work. New data and playhead times both become a current row index
 * through rowForTime, and the header, the row highlight and the scrolling all read that index
 * together with the copied rows. The index has to be recomputed whenever the rows are replaced. A
 * click goes the other way: it hands the start time of the row to the seek callback.
 */
#include "grid/DynamicBpmDebugWindow.h"

#include <cmath>

namespace
{
using juce::Colour;

const Colour kBackground (0xff0d0f14);
const Colour kGreen (0xff00ff66);
const Colour kRed (0xffff4c4c);
const Colour kCyan (0xff00e5ff);
const Colour kOwnNeutral (0xffe6edf3);
const Colour kGreyBrighter20 (0xff959595);
const Colour kGreyBrighter15 (0xff909090);
const Colour kGreyBrighter25 (0xff999999);

constexpr int kRowHeight = 26;
// The strip repainted when the current row changes. The header panel ends at y = 140 and the
// column headings start at 150, so 148 covers everything that depends on the row and leaves the
// headings alone.
constexpr int kHeaderRepaintHeight = 148;

juce::Font font (float height, bool bold)
{
    return juce::Font (juce::FontOptions (height, bold ? juce::Font::bold : juce::Font::plain));
}

// Text too wide for its box ends in an ellipsis, so long values never run into the next column.
void text (juce::Graphics& g, const juce::String& s, int x, int y, int w, int h,
           juce::Justification j = juce::Justification::centredLeft)
{
    g.drawText (s, x, y, w, h, j, true);
}

// Changes from -0.02 to 0.02 percent, both ends included, count as no change and get the caller's
// neutral colour. The trend text and formatDelta use the same limit, so changing it here alone
// would let colour and text disagree. A value that is not a number fails both tests and is neutral
// too.
Colour changeColour (double pct, Colour neutral)
{
    if (pct > 0.02)
        return kGreen;
    if (pct < -0.02)
        return kRed;
    return neutral;
}

// Tags are compared exactly, including case; a tag not listed here is drawn in cyan.
Colour tagColour (const juce::String& tag)
{
    if (tag == "A1")
        return kGreen;
    if (tag == "A2+")
        return Colour (0xff39d353);
    if (tag == "GAP")
        return Colour (0xffffaa00);
    if (tag == "MISS")
        return Colour (0xffff6b6b);
    if (tag == "STATIC")
        return juce::Colours::grey;
    return kCyan;
}

juce::String twoDecimals (double v)
{
    return juce::String (v, 2);
}
} // namespace

//==============================================================================
DynamicBpmDebugWindow::ContentComponent::ContentComponent (std::function<void (double)> seekCallback)
    : onSeek (std::move (seekCallback))
{
    listBox.setModel (this);
    listBox.setRowHeight (kRowHeight);
    listBox.setColour (juce::ListBox::backgroundColourId, kBackground);

    followToggle.setToggleState (true, juce::dontSendNotification);
    followToggle.setColour (juce::ToggleButton::textColourId, juce::Colours::lightgrey);
    followToggle.setColour (juce::ToggleButton::tickColourId, kGreen);

    // Starts ticked to match the window constructor, which puts the window on top itself. Setting
    // the state silently means the handler below does not run for it.
    alwaysOnTopToggle.setToggleState (true, juce::dontSendNotification);
    alwaysOnTopToggle.setColour (juce::ToggleButton::textColourId, juce::Colours::lightgrey);
    alwaysOnTopToggle.setColour (juce::ToggleButton::tickColourId, kCyan);
    // The window is looked up at click time because this component has no parent yet while it is
    // being constructed.
    alwaysOnTopToggle.onClick = [this]
    {
        if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
            window->setAlwaysOnTop (alwaysOnTopToggle.getToggleState());
    };

    addAndMakeVisible (listBox);
    addAndMakeVisible (followToggle);
    addAndMakeVisible (alwaysOnTopToggle);
}

DynamicBpmDebugWindow::ContentComponent::~ContentComponent()
{
    // The list box keeps a plain pointer to this object as its model, so the link is cut before
    // the object goes away.
    listBox.setModel (nullptr);
}

// Gives the index of the row that holds time t in seconds, or -1 only when there are no rows. It
// scans from the start and the first match wins.
int DynamicBpmDebugWindow::ContentComponent::rowForTime (double t) const
{
    if (entries.isEmpty())
        return -1;
    for (int i = 0; i < entries.size(); ++i)
    {
        const auto& e = entries.getReference (i);
        // The end is exclusive, so a time on a shared boundary belongs to the later row. The 1 ms
        // allowance bridges tiny gaps: if one row ends at 1.9995 and the next starts at 2.0, then
        // 1.9997 picks the next one.
        if (e.startSec - 0.001 <= t && t < e.endSec)
            return i;
    }
    // A time in no row gives the first row when it lies before the grid, otherwise the last, so a
    // playhead past the end keeps the last measure shown.
    return t < entries.getReference (0).startSec ? 0 : entries.size() - 1;
}

void DynamicBpmDebugWindow::ContentComponent::scrollToCurrentRow()
{
    if (followToggle.getToggleState() && currentRow != -1)
        listBox.scrollToEnsureRowIsOnscreen (currentRow);
}

void DynamicBpmDebugWindow::ContentComponent::updateData (const juce::Array<MeasureBpmDebugEntry>& newEntries,
                                                          double newBaseBpm, double newAnchorTime,
                                                          bool newDynamicMode, double playheadSeconds)
{
    // When a caller passes this component's own array back in, there is nothing to copy.
    if (&newEntries != &entries)
        entries = newEntries;
    baseBpm = newBaseBpm;
    anchorTime = newAnchorTime;
    dynamicMode = newDynamicMode;
    // Needs the new rows in place: an index found in the old ones could point at another measure
    // or past the end.
    currentRow = rowForTime (playheadSeconds);
    // Makes the list read the new row count, which must happen before scrolling to a row that may
    // not have existed until now. The repaint after it covers rows whose contents changed while
    // the count stayed the same.
    listBox.updateContent();
    listBox.repaint();
    scrollToCurrentRow();
    repaint();
}

// Cheap to call often: while the playhead stays within one measure, nothing is repainted or
// scrolled.
void DynamicBpmDebugWindow::ContentComponent::setPlayheadTime (double seconds)
{
    const int row = rowForTime (seconds);
    if (row == currentRow)
        return;
    currentRow = row;
    // Both the row losing the highlight and the one gaining it have to be redrawn.
    listBox.repaint();
    scrollToCurrentRow();
    repaint (getLocalBounds().withHeight (kHeaderRepaintHeight).getIntersection (getLocalBounds()));
}

juce::String DynamicBpmDebugWindow::ContentComponent::formatTime (double t)
{
    // Written as a negated test so that a value that is not a number becomes 0 along with negative
    // times.
    if (!(t > 0.0))
        t = 0.0;
    // The cap keeps the rounded hundredths well inside the 64-bit range, even for an infinite
    // time.
    t = std::min (t, 1.0e10);
    // Round to hundredths first, so 59.996 s carries into the minutes
    // ("1:00.00") instead of showing 60 seconds.
    const auto hundredths = (juce::int64)std::llround (t * 100.0);
    // 6000 hundredths make a minute. For example, 83.456 s rounds to 8346, which gives 1 minute
    // and a rest of 2346, shown as "1:23.46". Minutes are not carried into hours.
    const auto minutes = hundredths / 6000;
    const auto rest = hundredths % 6000;
    const auto secs = rest / 100;
    const auto cents = rest % 100;
    return juce::String (minutes) + ":" + (secs < 10 ? "0" : "") + juce::String (secs) + "." + juce::String (cents).paddedLeft ('0', 2);
}

juce::String DynamicBpmDebugWindow::ContentComponent::formatDelta (double x)
{
    // The negated test also turns a value that is not a number into "0.00%". Beyond the limit only
    // the plus sign is added by hand, since a negative number brings its own: 1.5 gives "+1.50%"
    // and -1.5 gives "-1.50%".
    if (!(std::abs (x) > 0.02))
        return "0.00%";
    return (x > 0.0 ? "+" : "") + juce::String (x, 2) + "%";
}

void DynamicBpmDebugWindow::ContentComponent::resized()
{
    // These sizes must agree with the fixed coordinates in paint. The 10 px margin, the 130 px
    // panel and the 34 px gap put the list at y = 174, exactly where the headings drawn at 150
    // with height 24 end.
    auto area = getLocalBounds().reduced (10);
    auto header = area.removeFromTop (130);
    auto inner = header.reduced (14, 10);
    auto top = inner.removeFromTop (22);
    // Taken from the right edge inwards, so the order of these calls decides which toggle is
    // outermost.
    alwaysOnTopToggle.setBounds (top.removeFromRight (120));
    top.removeFromRight (8);
    followToggle.setBounds (top.removeFromRight (125));
    area.removeFromTop (34);
    listBox.setBounds (area);
}

void DynamicBpmDebugWindow::ContentComponent::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const MeasureBpmDebugEntry* current = nullptr;
    // Without a valid current row the header falls back to the first measure. A null pointer
    // therefore means there are no rows at all, and the cards and history chips are left out.
    if (juce::isPositiveAndBelow (currentRow, entries.size()))
        current = &entries.getReference (currentRow);
    else if (!entries.isEmpty())
        current = &entries.getReference (0);

    g.fillAll (kBackground);

    const juce::Rectangle<float> panel (10.0f, 10.0f, (float)(w - 20), 130.0f);
    g.setColour (Colour (0xff131720));
    g.fillRoundedRectangle (panel, 6.0f);
    g.setColour (Colour (0xff222a38));
    g.drawRoundedRectangle (panel, 6.0f, 1.0f);

    // Title.
    g.setColour (juce::Colours::white);
    g.setFont (font (13.0f, true));
    if (current != nullptr)
        text (g, "MEASURE " + juce::String (current->measure) + "   [" + formatTime (current->startSec) + "]   (" + current->status + ")",
              24, 20, 340, 20);
    else
        text (g, "NO GRID LOADED", 24, 20, 300, 20);

    // Base tempo and anchor.
    auto base = "Base: " + twoDecimals (baseBpm) + " BPM";
    // A negative anchor time means there is no anchor, so that part of the text is dropped.
    if (anchorTime >= 0.0)
        base << "  |  Anchor 1: " << formatTime (anchorTime);
    g.setColour (juce::Colours::grey);
    g.setFont (font (11.0f, false));
    text (g, base, std::max (28, w - 20) - 528, 20, 284, 20);

    // Summary cards.
    if (current != nullptr)
    {
        // The first card takes up to 310 px and the second up to 270 px of what remains. At a
        // width of 820 that gives c1 = 310, c2 = 270 and x2 = 334; in a narrow component the
        // second card shrinks first.
        const int c1 = std::min (310, w - 48);
        const int c2 = std::min (270, w - 48 - c1);
        const int x2 = 24 + c1;
        const auto rollingColour = changeColour (current->rollingChangePct, kCyan);
        const auto ownColour = changeColour (current->actualChangePct, kOwnNeutral);

        g.setColour (juce::Colours::grey);
        g.setFont (font (10.0f, true));
        text (g, dynamicMode ? "DYNAMIC BPM (ROLLING 3-BAR)" : "STATIC BPM (DYNAMIC OFF)", 24, 48, c1, 14);

        g.setColour (rollingColour);
        g.setFont (font (28.0f, true));
        text (g, twoDecimals (current->rollingBpm), 24, 62, 130, 36);

        juce::String trend;
        if (current->rollingChangePct > 0.02)
            trend = "INCREASING  +" + twoDecimals (current->rollingChangePct) + "%";
        else if (current->rollingChangePct < -0.02)
            trend = "DECREASING  " + twoDecimals (current->rollingChangePct) + "%";
        else
            trend = "STABLE  0.00%";
        g.setFont (font (12.0f, true));
        text (g, trend, 156, 70, 175, 22);

        g.setColour (juce::Colours::grey);
        g.setFont (font (10.0f, true));
        text (g, "THIS MEASURE BPM (ACTUAL)", x2, 48, c2, 14);

        g.setColour (ownColour);
        g.setFont (font (22.0f, true));
        text (g, twoDecimals (current->actualBpm), x2, 64, 105, 32);

        g.setFont (font (11.5f, true));
        // As x2 is c1 + 24, this starts 108 px into the second card, just right of the 105 px wide
        // value. It keeps the colour set for that value.
        text (g, formatDelta (current->actualChangePct), c1 + 132, 70, 90, 20);
    }

    // History row.
    g.setColour (kGreyBrighter20);
    g.setFont (font (10.5f, true));
    text (g, "LAST 3 HISTORY:", 24, 108, 115, 22);
    if (current != nullptr)
    {
        const auto& history = current->history;
        for (int i = 0; i < history.size(); ++i)
        {
            const bool last = i == history.size() - 1;
            // Chips are 118 px wide with 8 px between them, hence the step of 126: they start at
            // 144, 270, 396. The last entry of the history is the highlighted one.
            const juce::Rectangle<float> chip ((float)(144 + 126 * i), 109.0f, 118.0f, 20.0f);
            g.setColour (last ? Colour (0xff193026) : Colour (0xff1b202b));
            g.fillRoundedRectangle (chip, 4.0f);
            g.setColour (last ? kGreen : Colour (0xff2c3545));
            g.drawRoundedRectangle (chip, 4.0f, 1.0f);
            g.setColour (last ? juce::Colours::white : juce::Colours::lightgrey);
            g.setFont (font (10.5f, last));
            text (g, "H" + juce::String (i + 1) + ": " + twoDecimals (history.getUnchecked (i)) + " BPM",
                  144 + 126 * i, 109, 118, 20, juce::Justification::centred);
        }
    }

    // Column headings, 10 px right of the row cells (the list starts at x = 10).
    g.setColour (Colour (0xff171b26));
    g.fillRect (10, 150, w - 20, 24);
    g.setColour (kGreyBrighter15);
    g.setFont (font (10.0f, true));
    const auto left = juce::Justification::centredLeft;
    const auto right = juce::Justification::centredRight;
    // Each heading has the width and alignment of its cell in paintListBoxItem, so a column has to
    // be moved or resized in both places.
    text (g, "BAR", 18, 150, 52, 24, left);
    text (g, "TIME", 72, 150, 62, 24, left);
    text (g, "TYPE", 136, 150, 54, 24, juce::Justification::centred);
    text (g, "BAR BPM", 198, 150, 68, 24, right);
    text (g, "D% BAR", 272, 150, 66, 24, right);
    text (g, "DYN BPM", 346, 150, 74, 24, right);
    text (g, "D% STEP", 426, 150, 66, 24, right);
    // The list is 20 px narrower than this component, so w - 522 here is the same width as width -
    // 502 in the row.
    text (g, "LAST 3 HISTORY (BPM)", 504, 150, std::max (60, w - 522), 24, left);
}

int DynamicBpmDebugWindow::ContentComponent::getNumRows()
{
    return entries.size();
}

void DynamicBpmDebugWindow::ContentComponent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    // A list box may ask for rows beyond the last one to fill its visible area; those stay blank.
    if (!juce::isPositiveAndBelow (row, entries.size()))
        return;

    const auto& e = entries.getReference (row);
    const bool isCurrent = row == currentRow;

    // The highlight takes priority over the alternating row shades.
    g.setColour (isCurrent ? Colour (0xff192638) : (row % 2 == 0 ? Colour (0xff10131a) : Colour (0xff141821)));
    g.fillRect (0, 0, width, height);
    if (isCurrent)
    {
        g.setColour (kCyan);
        g.fillRect (0, 0, 3, height);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0d));
    g.drawLine (0.0f, (float)(height - 1), (float)width, (float)(height - 1), 1.0f);

    // The same colour rule as in the header cards, so a measure looks alike in both places.
    const auto ownColour = changeColour (e.actualChangePct, kOwnNeutral);
    const auto rollingColour = changeColour (e.rollingChangePct, kCyan);
    const auto tag = tagColour (e.status);
    const auto left = juce::Justification::centredLeft;
    const auto right = juce::Justification::centredRight;

    g.setColour (isCurrent ? juce::Colours::white : juce::Colours::lightgrey);
    g.setFont (font (11.5f, true));
    text (g, "M" + juce::String (e.measure), 8, 0, 52, height, left);

    g.setColour (kGreyBrighter25);
    g.setFont (font (11.0f, false));
    text (g, formatTime (e.startSec), 62, 0, 62, height, left);

    g.setColour (tag.withAlpha ((juce::uint8)0x29));
    g.fillRoundedRectangle (126.0f, 4.0f, 54.0f, (float)(height - 8), 3.0f);
    g.setColour (tag);
    g.setFont (font (9.5f, true));
    text (g, e.status, 126, 0, 54, height, juce::Justification::centred);

    g.setColour (ownColour);
    g.setFont (font (11.5f, true));
    text (g, twoDecimals (e.actualBpm), 188, 0, 68, height, right);

    g.setColour (ownColour.withAlpha ((juce::uint8)0xe6));
    g.setFont (font (10.5f, false));
    text (g, formatDelta (e.actualChangePct), 262, 0, 66, height, right);

    g.setColour (rollingColour);
    g.setFont (font (12.0f, true));
    text (g, twoDecimals (e.rollingBpm), 336, 0, 74, height, right);

    g.setColour (rollingColour.withAlpha ((juce::uint8)0xf2));
    g.setFont (font (10.5f, true));
    text (g, formatDelta (e.rollingChangePct), 416, 0, 66, height, right);

    juce::StringArray values;
    for (auto v : e.history)
        values.add (twoDecimals (v));
    g.setColour (juce::Colours::lightgrey.withAlpha ((juce::uint8)0xd9));
    g.setFont (font (11.0f, false));
    // A measure without history shows dashes, so the column is never left empty.
    text (g, values.isEmpty() ? juce::String ("---") : values.joinIntoString ("  |  "), 494, 0,
          std::max (40, width - 502), height, left);
}

void DynamicBpmDebugWindow::ContentComponent::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    // Only the seek is requested here. The highlight moves once the new playhead position comes
    // back through setPlayheadTime or updateData.
    if (juce::isPositiveAndBelow (row, entries.size()) && onSeek)
        onSeek (entries.getReference (row).startSec);
}

//==============================================================================
DynamicBpmDebugWindow::DynamicBpmDebugWindow (std::function<void (double)> onSeek)
    : juce::DocumentWindow ("TAMRIL - Dynamic BPM Debugger", kBackground,
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::maximiseButton | juce::DocumentWindow::closeButton)
{
    setUsingNativeTitleBar (true);
    setResizable (true, true);
    setResizeLimits (680, 400, 1400, 1000);
    content = new ContentComponent (std::move (onSeek));
    // The window takes ownership here, so the plain pointer kept in content must never be deleted
    // by hand. Passing true also fits the window to the content, which has no size yet, so the
    // real size has to be set afterwards.
    setContentOwned (content, true);
    centreWithSize (820, 560);
    setAlwaysOnTop (true);
}

void DynamicBpmDebugWindow::closeButtonPressed()
{
    // Closing only hides the window, so its rows and toggle states survive until it is shown
    // again. The callback comes last, and no member is used after it returns.
    setVisible (false);
    if (onClosed)
        onClosed();
}
