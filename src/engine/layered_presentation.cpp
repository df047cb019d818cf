#include "engine/layered_presentation.h"

#include <new>

#include "engine/tile_presenter.h"

CPresenter* CLayeredPresentation::MakePresenter(const PresenterSetting&)
{
    return new (std::nothrow) CTilePresenter();
}
