#include "screens/LoginScene.h"

LoginScene* LoginScene::create() { return reef::make<LoginScene>(); }

bool LoginScene::init() { return CommonScene::init(); }
