#pragma once
// interim(game/ai): the cover profile comes with AI combat; a cover
// objective keeps an empty one until then.
struct CoverProfile {};
