#pragma once
// The road and pavement graphs of a level, read once from "CONFIG/GRIDS.dat":
// fixed tables of nodes (road nodes first, then pavement nodes), road
// segments and per-node link entries; the route search over them and the
// node queries of traffic, peds and scripts.
#include <cstdint>

#include "base/Vector.h"

class CPathNode;
class CPed;
class CVehicle;
class Trigger;
namespace formats {
struct GridsData;
struct GridsGraph;
}  // namespace formats

// One record per road link: its midpoint and direction and its lanes.
class CCarPathLink {
public:
    int16_t m_nX = -1, m_nY = -1;  // midpoint, eighths of a unit
    int16_t m_nBaseNode = -1;      // the lower-numbered end
    int8_t m_nDirX = -1, m_nDirY = -1;  // unit direction toward the base node, x 100
    uint8_t m_nLanesToBase : 3 = 0;
    uint8_t m_nLanesFromBase : 3 = 0;
    uint8_t m_nTrafficLight : 2 = 0;
    uint8_t m_nWidth = 0;  // extra lane offset of width / 80 lanes

    int GetNumberOfLanesTo(const CPathNode* node) const;
    int GetNumberOfLanesFrom(const CPathNode* node) const;
    // No lane leaves the node along this segment.
    bool WrongWayDownOneWayStreet(const CPathNode* node) const;
    void GetDirections(float& dx, float& dy, float n) const;
    float OneWayLaneOffset() const;
    CVector GetOneWayLaneCoors(float dx, float dy, int lane, float laneWidth) const;
    CVector GetMidpoint() const { return CVector(m_nX * 0.125f, m_nY * 0.125f, 0.0f); }
};

class CPathNode {
public:
    CPathNode()
        : m_nNumLinks(0), m_bOnDeadEnd(0), m_bSwitchedOff(0), m_bSwitchedOffByScript(0), m_bBetweenLevels(0),
          m_bWaterNode(0), m_bUnderBridge(0), m_nSpeed(0), m_nDensity(0), m_bSwitchedOffForConversation(0) {}

    int16_t m_nPrevious = -1;  // -1 none, 0..511 a bucket head, 512 + id a node
    int16_t m_nNext = -1;
    int16_t m_nX = -1, m_nY = -1, m_nZ = -1;  // eighths of a unit
    int16_t m_nDistance = 32766;              // 32766: not reached by a search
    int16_t m_nFirstLinkEntry = -1;
    uint8_t m_nWidth = 0;  // tenths of a unit
    uint16_t m_nNumLinks : 4;
    uint16_t m_bOnDeadEnd : 1;
    uint16_t m_bSwitchedOff : 1;  // as the data gives it
    uint16_t m_bSwitchedOffByScript : 1;
    uint16_t m_bBetweenLevels : 1;
    uint16_t m_bWaterNode : 1;
    uint16_t m_bUnderBridge : 1;
    uint16_t m_nSpeed : 2;
    uint16_t m_nDensity : 4;
    // Off while a conversation holds the pavement around it; the data's own
    // flag stays as read.
    uint8_t m_bSwitchedOffForConversation : 1;

    CVector GetCoors() const { return CVector(m_nX * 0.125f, m_nY * 0.125f, m_nZ * 0.125f); }
    int GetId() const;
    bool IsRoadNode() const;
    bool GetSwitchedOff() const {
        return m_bSwitchedOff || m_bSwitchedOffByScript || m_bSwitchedOffForConversation;
    }
    int GetNumLinks() const { return m_nNumLinks; }
    int GetNthAdjacentIdx(int n) const;
    int GetNthPathLinkId(int n) const { return GetNthAdjacentIdx(n); }
    CPathNode* GetNthAdjacentNode(int n) const;
    int GetNthAdjacentNodeId(int n) const;
    int GetNthPathLink(int n) const;
    CCarPathLink* GetNthCarPathLink(int n) const;
    int GetIdOfLinkToNode(int id) const;
    CCarPathLink* GetCarPathLinkToNode(const CPathNode* other) const;
    void SetNthPathLink(int n, int id);

    // Search list links.
    void SetPrevious(int code) { m_nPrevious = static_cast<int16_t>(code); }
    void SetNext(int code) { m_nNext = static_cast<int16_t>(code); }
    int GetPrevious() const { return m_nPrevious; }
    int GetNext() const { return m_nNext; }

    // Wandering: a neighbour to walk or drive to next (no U-turn unless
    // nothing else is left); fleeing: the neighbour leading farthest from
    // the point.
    CPathNode* GetRandomAdjacentNode(CPathNode* previous, CPed* ped);
    CPathNode* GetFurthestNodeFrom(const CVector& point, CPathNode* previous);
};

class CPathFind {
public:
    static constexpr int kMaxCarPathLinks = 550;
    static constexpr int kMaxNodes = 1750;
    static constexpr int kMaxLinkEntries = 3750;
    static constexpr int kNumSearchLists = 512;
    static constexpr int16_t kUnvisited = 32766;
    static constexpr float kNoRoute = 100000.0f;

    static CPathFind& getInstance();
    // Level start-up: the counts cleared and every search distance reset.
    static void Init();
    // Reads "CONFIG/" + the name; a file that cannot be used leaves both
    // graphs empty and says why, naming the file and the record.
    static void LoadPathsFromTool(const char* name);
    // Game restart: scripts' and conversations' switches undone.
    static void ReInit();
    // The graphs from what the file gave, checked first: a file that breaks
    // the tables' limits is refused whole (said on stderr, naming the file
    // and the record) and leaves both graphs empty.
    bool LoadFromData(const formats::GridsData& data, const char* file);

    // Graph type 0: the road nodes; 1: the pavement nodes.
    void InitFirstAndLastNodeId(int& first, int& end, int type) const;
    CCarPathLink* GetCarPathLink(int id);
    CPathNode* GetPathNode(int id);
    int GetAdjacentNode(int entry) const { return m_aAdjacentNodes[entry] & 0x3FFF; }
    bool GetAdjacentNode_CrossesRoad(int entry) const { return (m_aAdjacentNodes[entry] & 0x8000) != 0; }
    // The origin for an id that names no node.
    CVector GetNodePosition(int id) const {
        return id >= 0 && id < kMaxNodes ? m_aNodes[id].GetCoors() : CVector(0.0f, 0.0f, 0.0f);
    }

    void SetSwitchedOffInTriggerFromScript(const Trigger* trigger, bool on);
    // A conversation starts (disable) or ends: the pavement nodes within
    // the radius are switched off or back on.
    void DisableGridsInSphere(const CVector& centre, float radius, bool disable = true);

    // Fills the route from the start node toward the target; length 0 and
    // distance 100000.0 when there is none.
    void DoPathSearch(uint8_t type, CVector startPos, int startId, CVector targetPos, CPathNode** route,
                      int16_t* length, int16_t maxLength, CVehicle* vehicle, float* distance, float range,
                      int targetId);
    static void RemoveBadStartNode(const CVector& position, CPathNode** route, int16_t* length);

    CPathNode* FindNodeClosestToCoors(CPed* ped, CVector position, uint8_t type, float maxDistance,
                                      bool allowSwitchedOff, bool allowBetweenLevels, bool unused, bool water);
    CPathNode* FindNodeClosestToCoors(CPed* ped, CVector position, CVector direction, float halfAngle,
                                      uint8_t type, float maxDistance, bool allowSwitchedOff,
                                      bool allowBetweenLevels, bool unused, bool water);
    CPathNode* FindNodeClosestToCoorsFavourDirection(CVector position, uint8_t type, float dirX, float dirY);
    void FindNodesWithinRange(const CVector& position, float outer, float inner, float maxHeight, uint8_t type,
                              int capacity, CPathNode** out, int& count);
    float CalcRoadDensity(float x, float y);
    static CVector TakeWidthIntoAccountForWandering(const CPathNode* node, uint16_t value);
    static CVector GetBikeLaneOffset(const CPathNode* node, const CPathNode* other);

    bool GenerateCarCreationCoors(const CVector& centre, const CVector& forward, float radius, float dotLimit,
                                  bool ahead, CVector* position, CPathNode** node, CPathNode** next,
                                  float* fraction, bool allowSwitchedOff, bool testLinkDirection);
    // Another ped may be made on the link a-b: fewer non-player peds stand
    // on it than its density (the mean of the ends' densities, rounded
    // down). A missing end allows it; a switched-off end or density 0 not.
    static bool LinkHasRoomForPed(CPathNode* a, CPathNode* b);
    using PedPointFilter = bool (*)(const CVector& point, void* user);
    bool GeneratePedCreationCoors(const CVector& centre, float radius, int tries, CVector* position, int& error,
                                  CPathNode** candidates, int count, PedPointFilter filter, void* user,
                                  bool requireWalkable, CPathNode** nodeOut);

    // Search lists.
    void AddNodeToList(CPathNode* node, int distance);
    void RemoveNodeFromList(CPathNode* node);

    CCarPathLink* m_aCarPathLinks;
    CPathNode* m_aNodes;
    uint16_t* m_aAdjacentNodes;
    uint8_t* m_aLinkDists;
    int16_t* m_aLinkIds;
    int32_t m_nNumNodes = -1;
    int32_t m_nNumCarNodes = -1;
    int32_t m_nNumPedNodes = -1;
    int16_t m_nNumLinkEntries = -1;
    int32_t m_nNumCarLinks = -1;
    int32_t m_nNumPedLinks = -1;
    CPathNode* m_aSearchLists;

    // The nodes a search reached, whose distances it resets.
    static CPathNode** apNodesToBeCleared;

private:
    CPathFind();
    // Both graphs emptied: no nodes, no links, every record as constructed.
    void Clear();
    // One checked graph into the tables, its nodes from firstNode.
    void StoreGraph(const formats::GridsGraph& graph, int firstNode, bool road);
    // Decodes a search list link.
    CPathNode* ListRecord(int code);
};
