// The page in WebKit (Debian's MiniBrowser through WebKitWebDriver, on Xvfb).
'use strict';

require('./suite').pageSuite('webkit');
