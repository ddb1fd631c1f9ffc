# Include paths moved by the game tier's reshaping: run over another branch's
# tree with  sed -i -f scripts/gametier-moves.sed $(git ls-files src tests tools bench)
s#"game/flow/Pools.h"#"game/core/Pools.h"#g
s#"game/world/ModelIndices.h"#"game/core/ModelIndices.h"#g
s#"game/world/ModelIndexTable.inc"#"game/core/ModelIndexTable.inc"#g
s#"game/world/VisibleArea.h"#"game/core/VisibleArea.h"#g
s#"game/script/EnumValue.h"#"game/core/EnumValue.h"#g
