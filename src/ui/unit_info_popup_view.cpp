/*
 * Fills the unit detail popup from one roster row and answers its help buttons. Opening shows the
 * view through the base class, then RefreshView writes the icon, the texts and the ability lines
 * into whichever widgets were bound. StatLines ties a row field to its label and help number, and
 * its order is also the order of the ability widgets. The battle line is worked out by a temporary
 * BaseUnit instead of being read from the row. Labels and explanations are Korean literals that
 * pass through Localized at the moment they are shown.
 */
#include "ui/unit_info_popup_view.h"

#include <fmt/format.h>

#include "battle/base_unit.h"
#include "data/game_data_base.h"
#include "engine/engine.h"
#include "data/localize_texts.h"
#include "engine/game_object.h"
#include "engine/ui/graphic.h"
#include "services/sprite_system.h"
#include "ui/simple_popup_view.h"

// Built on the first call and shared by reference afterwards. Entry k fills statObjs[k] and
// statTexts[k], so reordering the table moves abilities to other widgets. Its help number is k +
// 1, which has to agree with cases 1 to 15 of StatInfoText.
const std::array<UnitInfoPopupView::StatLine, UnitInfoPopupView::kStatCount>& UnitInfoPopupView::StatLines() {
    static const std::array<StatLine, kStatCount> lines{{
        {&BaseUnitData::pushBack, "밀기", 1},
        {&BaseUnitData::weight, "무게", 2},
        {&BaseUnitData::stun, "기절", 3},
        {&BaseUnitData::endure, "버티기", 4},
        {&BaseUnitData::slow, "감속", 5},
        {&BaseUnitData::weaponBreak, "약화", 6},
        {&BaseUnitData::hardness, "단단함", 7},
        {&BaseUnitData::magicCoat, "마법옷", 8},
        {&BaseUnitData::penetrate, "관통", 9},
        {&BaseUnitData::meleeDodge, "근접공격 회피", 10},
        {&BaseUnitData::projectileDodge, "발사체 회피", 11},
        {&BaseUnitData::accuracy, "명중", 12},
        {&BaseUnitData::support, "지원", 13},
        {&BaseUnitData::vampire, "흡혈", 14},
        {&BaseUnitData::hpRegen, "재생", 15},
    }};
    return lines;
}

// Cases 1 to 15 explain the ability lines and 100 the grade; 101 to 104 explain infoText1,
// infoText2, infoText3 and battleText in that order. The text comes back untranslated, and
// ButtonShowStatInfo localizes it.
std::string UnitInfoPopupView::StatInfoText(int32_t num) {
    switch (num) {
        case 1: return "밀기 : 적을 뒤로 밀쳐낸다.";
        case 2: return "무게 : 밀치기를 무시한다.";
        case 3: return "기절 : 공격, 이동, 생명재생을 멈춘다.";
        case 4: return "버티기 : 기절을 무시한다.";
        case 5: return "감속 : 공격속도, 이동속도를 느려지게 한다.";
        case 6: return "약화 : 위력을 낮춘다.";
        case 7: return "단단함 : 물리피해를 낮추고, 물리형 감속과 약화를 무시한다. 대신 아군의 물리형 치료의 효율도 낮춘다.";
        case 8: return "마법옷 : 마법피해를 낮추고, 마법형 감속과 약화를 무시한다. 대신 아군의 마법형 치료의 효율도 낮춘다.";
        case 9: return "관통 : 단단함과 마법옷을 무시하고 피해를 입힌다.";
        case 10: return "근접공격 회피 : 일정 확률로 근접형 공격에 피해를 입지 않는다.";
        case 11: return "발사체 회피 : 일정 확률로 발사체 공격에 피해를 입지 않는다.";
        case 12: return "명중 : 회피를 무시한다.";
        case 13: return "지원 : 아군의 단단함과 마법옷을 뚫고 본래의 효율로 치료를 한다.";
        case 14: return "흡혈 : 입힌 피해의 일정량을 흡수하여 자신의 생명력을 회복한다.";
        case 15: return "재생 : 일정 시간마다 자신의 최대 생명력의 일정량을 회복한다.";
        case 100: return "등급이 높을수록 공격력과 생명력이 상승합니다.";
        case 101:
            return "식량 : 배치시 소모되는 비용\n크기 : 배치할때 필요한 공간\n유닛유형 : 공격형, 방어형, 지원형\n"
                   "공격속성 : 물리속성, 마법속성\n공격방식 : 근접, 발사체";
        case 102:
            return "위력 : 공격시 적에게 입히는 피해량\n활력 : 적의 공격을 버틸 수 있는 수치\n공격속도 : 공격하는 속도\n"
                   "이동속도 : 이동하는 속도";
        case 103:
            return "거리 : 적을 공격할 수 있는 좌우 거리\n범위 : 적을 공격할 수 있는 상하 거리\n"
                   "대상 : 한 번에 피해를 입힐 수 있는 대상의 수";
        case 104:
            return "전투 수치 : 특성 보너스를 더해 전투에서 계산되는 값\n피해 : 한 번 공격할 때 주는 피해\n"
                   "생명력 : 최대 생명력\n공격 간격 : 공격이 다시 시작되기까지의 시간\n사정거리 : 적을 찾는 앞쪽 거리";
        default: return {};
    }
}

// The row is read only during this call and no pointer to it is kept, so a later change to it
// needs another RefreshView.
void UnitInfoPopupView::Open(const BaseUnitData& unitData) {
    Open();
    RefreshView(unitData);
}

void UnitInfoPopupView::RefreshView(const BaseUnitData& unitData) {
    if (iconImage) {
        SpriteSystem* sprites = SpriteSystem::Inst();
        // Without a sprite system the name is emptied, so the icon of the unit shown before does
        // not stay.
        iconImage->sprite = sprites ? sprites->GetUnitIcons(std::to_string(unitData.idx)) : std::string();
    }
    if (iconLabelText) iconLabelText->text = std::to_string(unitData.idx);
    // The stored grade is shown plus one: a grade of 2 reads "3등급" followed by the name.
    if (nameText)
        nameText->text = fmt::format("{0}{2} {1}", static_cast<int32_t>(unitData.grade) + 1,
                                     Localized(unitData.name), Localized("등급"));
    if (infoText1)
        infoText1->text = fmt::format("{0} {1}  {2}  {3}  {4}  {5}", Localized("식량"), unitData.cost,
                                      Localized(EnumName(unitData.scaleType)), Localized(EnumName(unitData.unitType)),
                                      Localized(EnumName(unitData.damageType)),
                                      Localized(EnumName(unitData.attackType)));
    // Arguments 0 to 3 are the figures and 4 to 7 their labels, so "{4} {0}" prints the label of
    // power before its value.
    if (infoText2)
        infoText2->text = fmt::format("{4} {0}  {5} {1}  {6} {2}  {7} {3}", unitData.power, unitData.vitality,
                                      unitData.attackSpeed, unitData.moveSpeed, Localized("위력"), Localized("활력"),
                                      Localized("공격속도"), Localized("이동속도"));
    if (infoText3)
        infoText3->text = fmt::format("{3} {0}  {4} {1}  {5} {2}", unitData.range, unitData.area, unitData.count,
                                      Localized("거리"), Localized("범위"), Localized("대상"));

    if (battleText) battleText->text = BattleFiguresText(unitData);

    const auto& lines = StatLines();
    for (size_t k = 0; k < lines.size(); ++k) {
        // Zero means the unit lacks the ability and its line is hidden; a negative value still
        // shows. Both branches set the active state because the same widgets serve one unit after
        // another.
        int32_t value = unitData.*(lines[k].field);
        if (value != 0) {
            if (statObjs[k]) statObjs[k]->SetActive(true);
            if (statTexts[k]) statTexts[k]->text = fmt::format("{1} {0}", value, Localized(lines[k].label));
        } else if (statObjs[k]) {
            statObjs[k]->SetActive(false);
        }
    }
}

std::string UnitInfoPopupView::BattleFiguresText(const BaseUnitData& unitData) {
    // A unit of its own, outside every list: InitUnit's figures, as an ally gets them.
    BaseUnit unit;
    GameDataBase* db = GameDataBase::Inst();
    // attackEndFrame is copied from the database's unit object for this idx, before the interval
    // is asked for; with no such object the local unit keeps its default.
    if (const BaseUnit* made = db ? db->FindUnitObjOfIdx(unitData.idx) : nullptr) unit.attackEndFrame = made->attackEndFrame;
    unit.idx = unitData.idx;
    unit.DeriveBattleStats(&unitData, true);
    int frames = unit.AttackIntervalFrames();
    // A negative frame count stands for no interval and prints a dash. Otherwise frames become
    // seconds: 45 frames at a rate of 30 read 1.50, the cast to double keeping the fraction.
    std::string interval = frames < 0 ? std::string("-")
                                      : fmt::format("{:.2f}{}", static_cast<double>(frames) / engine::Engine::Get().frameRate(),
                                                    Localized("초"));
    return fmt::format("{0} :  {1} {2}  {3} {4}  {5} {6}  {7} {8:.2f}", Localized("전투 수치"), Localized("피해"),
                       unit.damage, Localized("생명력"), unit.maxHp, Localized("공격 간격"), interval,
                       Localized("사정거리"), unit.TargetReach());
}

void UnitInfoPopupView::ButtonShowStatInfo(int32_t num) {
    // Looked up like every other text the player reads, so that it follows the language.
    if (SimplePopupView* popup = SimplePopupView::Inst()) popup->Open(Localized(StatInfoText(num)));
}

// Points a cloned view's widget pointers at the clone's own widgets. A widget pointer added to the
// class needs a line here, or the copy goes on naming the original's widget.
void UnitInfoPopupView::RemapReferences(const engine::CloneMap& map) {
    BaseViewEscapeStatic<UnitInfoPopupView>::RemapReferences(map);
    map.Fix(iconImage);
    map.Fix(nameText);
    map.Fix(infoText1);
    map.Fix(infoText2);
    map.Fix(infoText3);
    map.Fix(battleText);
    // Taken by reference, so that Fix changes the array slots and not copies of them.
    for (auto*& obj : statObjs) map.Fix(obj);
    for (auto*& text : statTexts) map.Fix(text);
    map.Fix(iconLabelText);
}
