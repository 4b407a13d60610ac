/*
 * Supplies the fixed tables of the views and keeps the list of open views in tab order. A view's
 * position in that list decides whether its tab is visible, so opening a view reorders the list
 * and the placement functions turn positions into pixels. CheckClose only reports what a close
 * would mean and which view comes next; Remove then changes the list.
 */
#include "MainViews.h"

#include <algorithm>

std::array<ToolMenuEntry, kMainViewCount> MakeToolMenuEntries() {
    // MainView, normal, normal hover, selected, selected hover, text; views 11
    // and 12 reuse the live view's pictures.
    static constexpr uint32_t kRows[kMainViewCount][6] = {
        {0, 581, 582, 609, 610, 931}, {1, 589, 590, 617, 618, 346},  {2, 585, 586, 613, 614, 401},
        {3, 576, 577, 605, 606, 410}, {4, 591, 592, 603, 604, 777},  {5, 574, 575, 599, 600, 675},
        {6, 646, 647, 648, 649, 657}, {7, 593, 594, 601, 602, 420},  {8, 579, 580, 607, 608, 419},
        {9, 583, 584, 611, 612, 448}, {10, 587, 588, 615, 616, 443}, {11, 589, 590, 617, 618, 352},
        {12, 589, 590, 617, 618, 858}};
    std::array<ToolMenuEntry, kMainViewCount> entries{};
    for (uint32_t i = 0; i < kMainViewCount; ++i) {
        const auto& r = kRows[i];
        entries[i] = {r[0], r[1], r[2], r[3], r[4], r[5], 2000 + i, nullptr};
    }
    return entries;
}

int ViewTabControlId(uint32_t mainView) {
    static constexpr int kIds[kMainViewCount] = {1005, 1006, 1001, 1004, 1016, 1092, 1003,
                                                 1095, 1096, 1097, 1098, 1002, 475};
    return mainView < kMainViewCount ? kIds[mainView] : 0;
}

bool ViewTabRow::IsOpen(uint32_t view) const {
    return std::find(m_open.begin(), m_open.end(), view) != m_open.end();
}

bool ViewTabRow::IsTabVisible(uint32_t view) const {
    const auto it = std::find(m_open.begin(), m_open.end(), view);
    // With m_maxTabs 5, position 4 is visible and position 5 is not.
    return it != m_open.end() && it - m_open.begin() < m_maxTabs;
}

void ViewTabRow::OpenTab(uint32_t view, bool front) {
    // The size check keeps begin() + m_maxTabs inside the list. With two tabs and views 1, 2, 3
    // open, OpenTab(3, false) takes out the hidden 3 and puts it back second, giving 1, 3, 2, so
    // view 2 becomes the hidden one.
    if (m_maxTabs >= 1 && static_cast<int>(m_open.size()) >= m_maxTabs) {
        const auto hidden = std::find(m_open.begin() + m_maxTabs, m_open.end(), view);
        if (hidden != m_open.end())
            m_open.erase(hidden);
    }
    if (IsOpen(view))
        return;
    // An empty list has no second position, so the view goes to the head whatever front says.
    if (front || m_open.empty())
        m_open.insert(m_open.begin(), view);
    else
        m_open.insert(m_open.begin() + 1, view);
}

ViewTabRow::Close ViewTabRow::CheckClose(uint32_t view, uint32_t* neighbour) const {
    const auto it = std::find(m_open.begin(), m_open.end(), view);
    if (it == m_open.end())
        return Close::NotOpen;
    if (m_open.size() == 1)
        return Close::LastTab;
    const auto next = it + 1;
    // A single entry has already returned, so the last one has a predecessor. In 4, 1, 7 closing 1
    // gives 7 and closing 7 gives 1.
    if (neighbour)
        *neighbour = next != m_open.end() ? *next : *(it - 1);
    return Close::Closed;
}

void ViewTabRow::Remove(uint32_t view) {
    const auto it = std::find(m_open.begin(), m_open.end(), view);
    if (it != m_open.end())
        m_open.erase(it);
}

TabRect ViewTabRow::TabPlace(int index) {
    return {kFirstLeft + index * kTabStep, kTop, kTabWidth, kTabHeight};
}

TabRect ViewTabRow::MorePlace() const {
    // With five tabs the last one ends at 810 and the button starts at 2 + 5 * 162 + 2 = 814.
    return {kFirstLeft + m_maxTabs * kTabStep + 2, kTop, kMoreWidth, kTabHeight};
}
